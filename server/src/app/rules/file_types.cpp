/*
 * Decides which uploads are accepted and under what type they are kept. A name's extension and a
 * MIME type are looked up together in one fixed table, and a file has a category only if a single
 * row holds both.
 */
#include "app/rules/file_types.h"

#include <array>
#include <cctype>
#include <set>

#include "app/json/json_body.h"

namespace vellumdesk {
namespace {

// Extensions and types within a row are not paired: "a.pdf" sent as text/csv still counts as a
// document. Entries must be lower case, since lookups are.
struct FileTypeRow {
  const char* category;
  std::set<std::string> extensions;
  std::set<std::string> mime_types;
};

// Built once, on the first call, and shared by later ones.
const std::array<FileTypeRow, 6>& file_type_table() {
  static const std::array<FileTypeRow, 6> table = {{
      {"document",
       {"pdf", "doc", "docx", "xls", "xlsx", "ppt", "pptx", "txt", "csv", "rtf", "odt", "md"},
       {"application/pdf", "application/msword",
        "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
        "application/vnd.ms-excel",
        "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
        "application/vnd.ms-powerpoint",
        "application/vnd.openxmlformats-officedocument.presentationml.presentation", "text/plain",
        "text/csv", "application/rtf", "application/vnd.oasis.opendocument.text", "text/markdown"}},
      {"image",
       {"png", "jpg", "jpeg", "gif", "webp", "svg"},
       {"image/png", "image/jpeg", "image/gif", "image/webp", "image/svg+xml"}},
      {"audio",
       {"mp3", "wav", "m4a", "ogg"},
       {"audio/mpeg", "audio/wav", "audio/x-wav", "audio/mp4", "audio/ogg"}},
      {"video",
       {"mp4", "mov", "webm", "avi"},
       {"video/mp4", "video/quicktime", "video/webm", "video/x-msvideo"}},
      {"archive", {"zip"}, {"application/zip", "application/x-zip-compressed"}},
      {"design",
       {"psd", "ai", "indd"},
       {"image/vnd.adobe.photoshop", "application/postscript", "application/x-indesign",
        "application/octet-stream", ""}},
  }};
  return table;
}

// The run of ASCII letters and digits after the last dot at the very end of the name.
std::optional<std::string> extension_of(const std::string& name) {
  std::size_t start = name.size();
  while (start > 0 && std::isalnum(static_cast<unsigned char>(name[start - 1]))) --start;
  // "photo.PNG" gives "png" and ".env" gives "env", while "photo." and "photo" give nothing: the
  // run must be non-empty and have a dot right before it.
  if (start == name.size() || start == 0 || name[start - 1] != '.') return std::nullopt;
  return to_lower(name.substr(start));
}

}  // namespace

std::optional<std::string> file_category(const std::string& file_name,
                                         const std::string& mime_type) {
  const auto extension = extension_of(file_name);
  if (!extension) return std::nullopt;
  const std::string mime = to_lower(mime_type);
  for (const auto& row : file_type_table()) {
    if (row.extensions.count(*extension) && row.mime_types.count(mime)) return row.category;
  }
  return std::nullopt;
}

std::string stored_content_type(const std::string& mime_type) {
  // Without a ";" find returns npos and substr keeps the whole text. Trimming comes after the cut,
  // so "Text/CSV ; charset=utf-8" becomes "text/csv".
  const std::string type = trim(to_lower(mime_type.substr(0, mime_type.find(';'))));
  return type.empty() ? "application/octet-stream" : type;
}

}  // namespace vellumdesk
