/*
 * Extracts the shown text of a Word document together with its tracked changes and comments.
 * read_word takes two XML parts out of the zip package. read_body walks the main part once and
 * builds the text, the changes and the places of the comments; read_comments then joins the
 * comment texts to those places, so it must run second. Offsets are byte positions in the text
 * that read_body builds, which text_blocks finally splits into pages.
 */
#include "preflight/word_text.h"

#include <archive.h>
#include <archive_entry.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>

#include "preflight/passage.h"
#include "preflight/plain_text.h"

namespace vellumdesk::preflight {
namespace {

// The document XML is read up to this size; a larger part is read as far as it goes.
constexpr std::size_t kMaxPartBytes = 256 * 1024 * 1024;

// When cut is set, bytes holds the leading piece of the part. The XML then breaks off midway, and
// Reader stops there with the earlier nodes already delivered.
struct Part {
  std::string bytes;
  bool cut = false;
};

// The named parts of the zip package; parts not asked for are skipped unread.
std::map<std::string, Part> read_parts(const std::filesystem::path& file,
                                       const std::vector<std::string>& names) {
  std::unique_ptr<archive, decltype(&archive_read_free)> zip(archive_read_new(), archive_read_free);
  archive_read_support_format_zip(zip.get());
  if (archive_read_open_filename(zip.get(), file.c_str(), 64 * 1024) != ARCHIVE_OK) {
    throw UnreadableFile("not a Word document");
  }
  std::map<std::string, Part> out;
  archive_entry* entry = nullptr;
  int status = ARCHIVE_OK;
  while ((status = archive_read_next_header(zip.get(), &entry)) == ARCHIVE_OK) {
    const std::string name = archive_entry_pathname(entry) ? archive_entry_pathname(entry) : "";
    if (std::find(names.begin(), names.end(), name) == names.end()) continue;
    Part part;
    char buffer[64 * 1024];
    la_ssize_t got = 0;
    while ((got = archive_read_data(zip.get(), buffer, sizeof buffer)) > 0) {
      // Tested before appending, so bytes stays within the limit, which also fits the int that
      // Reader passes to libxml2. got is positive at the break, so the check below does not take a
      // cut for damage.
      if (part.bytes.size() + static_cast<std::size_t>(got) > kMaxPartBytes) {
        part.cut = true;
        break;
      }
      part.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    if (got < 0) throw UnreadableFile("a damaged Word document");
    out[name] = std::move(part);
  }
  // The loop stops at the first status other than ARCHIVE_OK. ARCHIVE_EOF is the normal end;
  // anything else rejects the file.
  if (status != ARCHIVE_EOF && status != ARCHIVE_OK) throw UnreadableFile("not a Word document");
  return out;
}

class Reader {
 public:
  // XML_PARSE_NONET keeps libxml2 from loading anything over the network. The other two flags
  // silence its messages, since next() treats a fault as an ordinary end.
  explicit Reader(const std::string& xml)
      : reader_(xmlReaderForMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                   XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
                xmlFreeTextReader) {}
  // False at the end or at the first fault; what was read so far stays read.
  bool next() { return reader_ && xmlTextReaderRead(reader_.get()) == 1; }
  int type() { return xmlTextReaderNodeType(reader_.get()); }
  bool is_start() { return type() == XML_READER_TYPE_ELEMENT; }
  // libxml2 sends no end node for a self-closing element, so such an element counts as start and
  // end at once. Without this, a self-closing br or p would add no line break.
  bool is_end() {
    return type() == XML_READER_TYPE_END_ELEMENT ||
           (is_start() && xmlTextReaderIsEmptyElement(reader_.get()) == 1);
  }
  std::string_view name() {
    const auto* local = xmlTextReaderConstLocalName(reader_.get());
    return local ? reinterpret_cast<const char*>(local) : "";
  }
  std::string text() {
    const auto* value = xmlTextReaderConstValue(reader_.get());
    return value ? reinterpret_cast<const char*>(value) : "";
  }
  std::string attribute(const char* local) {
    // libxml2 allocates this string for the caller, hence the copy and the xmlFree. The lookup
    // goes by namespace, so the prefix used in the file does not matter.
    xmlChar* value = xmlTextReaderGetAttributeNs(
        reader_.get(), reinterpret_cast<const xmlChar*>(local),
        reinterpret_cast<const xmlChar*>(
            "http://schemas.openxmlformats.org/wordprocessingml/2006/main"));
    if (!value) return "";
    std::string out(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return out;
  }

 private:
  std::unique_ptr<xmlTextReader, decltype(&xmlFreeTextReader)> reader_;
};

Finding annotation(std::string quote, std::size_t offset) {
  Finding finding;
  finding.kind = "annotation";
  finding.quote = shorten(std::move(quote));
  finding.offset = static_cast<std::int64_t>(offset);
  return finding;
}

struct Body {
  std::string text;
  std::map<std::string, std::size_t> comment_offsets;  // by comment id
  std::vector<Finding> changes;
};

Body read_body(const std::string& xml) {
  Body body;
  Reader reader(xml);
  // Depths rather than flags, because ins and del can nest; one annotation runs from the outermost
  // start to its end. For a, inserted b and deleted c, the text is "ab" and the changes are b at 1
  // and c at 2.
  int inserted = 0;
  int deleted = 0;
  std::string change;
  std::size_t change_offset = 0;
  std::string holder;  // the element whose text is being read: t, delText or another
  while (reader.next()) {
    const auto name = reader.name();
    // A text node of nothing but spaces arrives as significant white space where xml:space is
    // preserve. Without that type a run holding a single space would be lost and its neighbours
    // joined.
    const bool text_node = reader.type() == XML_READER_TYPE_TEXT ||
                           reader.type() == XML_READER_TYPE_SIGNIFICANT_WHITESPACE;
    if (text_node) {
      // Shown text is in <w:t>, deleted text in <w:delText>; field codes and the like are not
      // part of what the reader sees.
      if (holder == "t" && deleted == 0) body.text += reader.text();
      if ((holder == "t" || holder == "delText") && (inserted > 0 || deleted > 0)) {
        change += reader.text();
      }
      continue;
    }
    // A self-closing element holds no text and must not replace the holder. Clearing it at an end
    // tag keeps white space between elements out of the text.
    if (reader.is_start() && !reader.is_end()) holder = name;
    if (reader.type() == XML_READER_TYPE_END_ELEMENT) holder.clear();
    if (reader.is_start() && (name == "ins" || name == "del")) {
      if (inserted + deleted == 0) {
        change.clear();
        change_offset = body.text.size();
      }
      (name == "ins" ? inserted : deleted) += 1;
    }
    if (reader.is_end()) {
      if (name == "p") body.text += '\n';
      if (name == "tab") body.text += '\t';
      if (name == "br" || name == "cr") body.text += '\n';
      if (name == "commentRangeStart" || name == "commentReference") {
        // emplace keeps the first offset stored for an id, so the start of a comment's range wins
        // over a reference that follows it. A comment with a reference alone gets the place of
        // that reference.
        body.comment_offsets.emplace(reader.attribute("id"), body.text.size());
      }
      if ((name == "ins" && inserted > 0) || (name == "del" && deleted > 0)) {
        (name == "ins" ? inserted : deleted) -= 1;
        // A self-closing ins or del opens and closes in one pass with change still empty, so it
        // gives no annotation.
        if (inserted + deleted == 0 && !change.empty()) {
          body.changes.push_back(annotation(change, change_offset));
        }
      }
    }
  }
  return body;
}

std::vector<Finding> read_comments(const std::string& xml, const Body& body) {
  std::vector<Finding> out;
  Reader reader(xml);
  std::string text;
  std::string id;
  std::string holder;
  bool inside = false;
  while (reader.next()) {
    const auto name = reader.name();
    if (reader.is_start() && name == "comment") {
      inside = true;
      text.clear();
      id = reader.attribute("id");
    }
    if (reader.is_start() && !reader.is_end()) holder = name;
    if (reader.type() == XML_READER_TYPE_END_ELEMENT) holder.clear();
    if (inside && holder == "t" && reader.type() == XML_READER_TYPE_TEXT) text += reader.text();
    if (reader.is_end() && name == "p" && inside && !text.empty()) text += ' ';
    if (reader.is_end() && name == "comment" && inside) {
      inside = false;
      const auto at = body.comment_offsets.find(id);
      // Drops the space added after the last paragraph. If there is no text, npos + 1 wraps to 0
      // and the quote is empty.
      auto trimmed = text.substr(0, text.find_last_not_of(' ') + 1);
      // A comment whose id did not turn up in the body is placed at the end of the text.
      out.push_back(
          annotation(trimmed, at == body.comment_offsets.end() ? body.text.size() : at->second));
    }
  }
  return out;
}

}  // namespace

Document read_word(const std::filesystem::path& file, const ReadLimits& limits) {
  auto parts = read_parts(file, {"word/document.xml", "word/comments.xml"});
  const auto document = parts.find("word/document.xml");
  if (document == parts.end()) throw UnreadableFile("not a Word document");
  Body body = read_body(document->second.bytes);

  Document out;
  // Moving the changes out is fine before read_comments, which uses just the text and
  // comment_offsets of the body.
  out.annotations = std::move(body.changes);
  if (const auto comments = parts.find("word/comments.xml"); comments != parts.end()) {
    // Must come before the text is shortened, since a comment without a place takes the size of
    // the full text.
    auto found = read_comments(comments->second.bytes, body);
    out.annotations.insert(out.annotations.end(), found.begin(), found.end());
  }
  if (document->second.cut) out.cut = Cut::text_length;
  if (body.text.size() > limits.max_text_bytes) {
    body.text.resize(limits.max_text_bytes);
    out.cut = Cut::text_length;
  }
  out.pages = text_blocks(body.text, false);
  // A document without visible characters still counts as read when it has a change or a comment.
  // Otherwise unreadable replaces a text_length set above.
  if (body.text.find_first_not_of(" \t\n") == std::string::npos && out.annotations.empty()) {
    out.pages.clear();
    out.cut = Cut::unreadable;
  }
  return out;
}

}  // namespace vellumdesk::preflight
