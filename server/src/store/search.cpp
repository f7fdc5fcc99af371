#include "store/search.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "core/caseless.h"

namespace vellumdesk::search {
namespace {

// More words than this add nothing to a name search but cost.
constexpr std::size_t kMostWords = 16;

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// True when the word may hold a token: an ASCII letter or digit, or any non-ASCII character
// (the index's tokenizer decides which of those are letters).
bool is_searchable(std::string_view word) {
  return std::any_of(word.begin(), word.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || std::isalnum(byte);
  });
}

std::string phrase_of(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size() && words.size() < kMostWords) {
    while (at < text.size() && is_space(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && !is_space(text[at])) ++at;
    const auto word = text.substr(start, at - start);
    if (!word.empty() && is_searchable(word)) words.push_back(word);
  }
  return words;
}

std::string trimmed(std::string_view text) {
  std::size_t start = 0;
  std::size_t end = text.size();
  while (start < end && is_space(text[start])) ++start;
  while (end > start && is_space(text[end - 1])) --end;
  return std::string(text.substr(start, end - start));
}

// The hit of one entry of each kind, when the reader may open it. Bound values: ?1 the entity,
// ?2 the organisation, ?3 the reader's client (null for staff). A client user sees only their
// client's projects; there a file needs a version shared with them or uploaded by their side,
// the rule of the file listings. Archived files and projects, and whatever lies in them, are
// left out. Columns: id, name, client id, client name, project name, folder id, role.
constexpr std::array<const char*, 4> kHitOfKind = {
    R"sql(
SELECT f.id, f.name, p.client_id, c.name, p.name, f.folder_id, ''
FROM files f JOIN folders d ON d.id = f.folder_id AND d.archived_at IS NULL
JOIN folder_projects fp ON fp.folder_id = d.id
JOIN projects p ON p.id = fp.project_id AND p.archived_at IS NULL
JOIN clients c ON c.id = p.client_id
WHERE f.id = ?1 AND f.organization_id = ?2 AND f.archived_at IS NULL
  AND (?3 IS NULL OR (p.client_id = ?3 AND EXISTS (SELECT 1 FROM file_versions v
    WHERE v.file_id = f.id AND v.archived_at IS NULL
    AND (v.uploader_role = 'client' OR v.share_status IN ('shared', 'shared_for_review')))))
)sql",
    R"sql(
SELECT p.id, p.name, p.client_id, c.name, '', '', ''
FROM projects p JOIN clients c ON c.id = p.client_id
WHERE p.id = ?1 AND p.organization_id = ?2 AND p.archived_at IS NULL
  AND (?3 IS NULL OR p.client_id = ?3)
)sql",
    R"sql(
SELECT c.id, c.name, c.id, c.name, '', '', ''
FROM clients c WHERE c.id = ?1 AND c.organization_id = ?2 AND (?3 IS NULL OR c.id = ?3)
)sql",
    R"sql(
SELECT ms.id, n.name, '', '', '', '', ms.role
FROM memberships ms JOIN search_member_names n ON n.member_id = ms.id
WHERE ms.id = ?1 AND ms.organization_id = ?2 AND (?3 IS NULL OR ms.client_id = ?3)
)sql",
};

// One name of the index: its entry and what the entry stands for.
struct Entry {
  std::int64_t id = 0;
  Kind kind = Kind::file;
  std::string entity;
};

// The entries an expression matches, newest first, with what they stand for (and the indexed
// text). The index hands its rows out in that order, so nothing is sorted, and reading can stop
// when the hits are full.
constexpr const char* kMatchedEntries = R"sql(
SELECT e.id, e.kind, e.entity_id, n.name
FROM search_names n JOIN search_entries e ON e.id = n.rowid
WHERE search_names MATCH ? ORDER BY n.rowid DESC
)sql";

std::optional<Entry> entry_of(const db::Statement& row) {
  constexpr std::array<std::pair<std::string_view, Kind>, 4> kKinds = {{{"file", Kind::file},
                                                                        {"project", Kind::project},
                                                                        {"client", Kind::client},
                                                                        {"member", Kind::member}}};
  const auto kind = row.text(1);
  for (const auto& [name, value] : kKinds) {
    if (name == kind) return Entry{row.integer(0), value, row.text(2)};
  }
  return std::nullopt;
}

// The hit the entry makes for the reader, if they may open it.
std::optional<Hit> visible_hit(db::Connection& db, const Entry& entry, const Reader& reader) {
  auto& row = db.query(kHitOfKind[static_cast<std::size_t>(entry.kind)], entry.entity,
                       reader.organization_id, reader.client_id);
  return db::first_row(row, [&entry](const db::Statement& r) {
    Hit hit;
    hit.kind = entry.kind;
    hit.id = r.text(0);
    hit.name = r.text(1);
    hit.client_id = r.text(2);
    hit.client_name = r.text(3);
    hit.project_name = r.text(4);
    hit.folder_id = r.text(5);
    hit.role = r.text(6);
    return hit;
  });
}

// A client user reads only the names carrying their client's word (see the index's migration);
// staff read the whole index, and each hit's own row keeps out other organisations.
MatchTerms scoped(const MatchTerms& terms, const Reader& reader) {
  if (!reader.client_id) return terms;
  constexpr std::string_view kScopeMark = "\xEE\x80\x80";  // U+E000, a private-use character
  const std::string scope = " AND scope:" + phrase_of(std::string(kScopeMark) + *reader.client_id);
  const auto narrow = [&](const std::string& expression) { return "(" + expression + ")" + scope; };
  return {narrow(terms.words), narrow(terms.leading), narrow(terms.whole), narrow(terms.elsewhere)};
}

// The entries whose names equal the query ignoring case, newest first. They are among the few
// names made of the query's words alone, so only those names are read.
std::vector<Entry> exact_entries(db::Connection& db, const MatchTerms& terms,
                                 std::string_view query) {
  auto& rows = db.query(kMatchedEntries, terms.whole);
  std::vector<Entry> entries;
  while (rows.step()) {
    // The indexed text is the name and the closing character.
    std::string name = rows.text(3);
    name.resize(name.size() - std::min(name.size(), kNameEnd.size()));
    if (!same_caseless(name, query)) continue;
    if (auto entry = entry_of(rows)) entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace

std::optional<MatchTerms> match_terms(std::string_view text) {
  const auto words = words_of(text);
  if (words.empty()) return std::nullopt;
  MatchTerms terms;
  std::string phrase;
  terms.words = "name:(";
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) {
      terms.words += ' ';
      phrase += ' ';
    }
    terms.words += phrase_of(words[i]) + '*';
    phrase += words[i];
  }
  terms.words += ')';
  terms.leading = "name:^" + phrase_of(phrase) + '*';
  // The typed text as it stands, so that it splits into words exactly as an equal name does.
  terms.whole = "name:^" + phrase_of(trimmed(text) + std::string(kNameEnd));
  terms.elsewhere = terms.words + " NOT " + terms.leading;
  return terms;
}

std::vector<Hit> find(db::Connection& db, std::string_view text, const Reader& reader,
                      std::size_t limit) {
  const auto words = match_terms(text);
  if (!words || limit == 0) return {};
  const auto terms = scoped(*words, reader);
  const auto exact = exact_entries(db, terms, trimmed(text));
  std::vector<Hit> hits;
  // Adds the entry's hit when the reader may open it; true once the hits are full.
  const auto take = [&](const Entry& entry, int tier) {
    if (auto hit = visible_hit(db, entry, reader)) {
      hit->tier = tier;
      hits.push_back(std::move(*hit));
    }
    return hits.size() == limit;
  };
  const auto is_exact = [&](std::int64_t id) {
    return std::any_of(exact.begin(), exact.end(), [id](const Entry& e) { return e.id == id; });
  };
  // Reads the expression's matches newest first, only until the hits are full.
  const auto take_matches = [&](const std::string& expression, int tier) {
    auto& rows = db.query(kMatchedEntries, expression);
    while (rows.step()) {
      const auto entry = entry_of(rows);
      if (!entry || is_exact(entry->id)) continue;
      if (take(*entry, tier)) {
        rows.reset();
        return true;
      }
    }
    return false;
  };
  for (const auto& entry : exact) {
    if (take(entry, 0)) return hits;
  }
  // The elsewhere expression leaves out the leading names, so no entry is taken twice.
  if (!take_matches(terms.leading, 1)) take_matches(terms.elsewhere, 2);
  return hits;
}

}  // namespace vellumdesk::search
