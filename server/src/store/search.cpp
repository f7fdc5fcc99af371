#include "store/search.h"

#include <algorithm>
#include <cctype>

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

const char* scope_kind(Kind kind) {
  switch (kind) {
    case Kind::file:
      return "file";
    case Kind::project:
      return "project";
    case Kind::client:
      return "client";
    case Kind::member:
      return "member";
  }
  return "";
}

// Each kind's query yields: id, name, tier, score, then its own columns. The bound values are,
// in order: the exact name, the leading expression, the whole expression, the organisation,
// the reader's client twice, the limit. `x` is the index, `e` its entries; the score weighs
// only the name, so that scores of different kinds compare.
constexpr const char* kHead =
    "SELECT e.entity_id AS hit_id, %NAME% AS hit_name, CASE WHEN %NAME% = ? COLLATE NOCASE "
    "THEN 0 WHEN x.rowid IN (SELECT rowid FROM search_names WHERE search_names MATCH ?) THEN 1 "
    "ELSE 2 END AS tier, bm25(search_names, 1.0, 0.0) AS score, %EXTRA% "
    "FROM search_names x JOIN search_entries e ON e.id = x.rowid ";
constexpr const char* kTail = " ORDER BY tier, score, hit_name COLLATE NOCASE, hit_id LIMIT ?";

struct KindQuery {
  Kind kind;
  const char* name;
  const char* extra;
  const char* joins;
};

// A client user sees only their client's projects; there a file needs a version shared with
// them or uploaded by their side, the same rule as the file listings.
constexpr KindQuery kQueries[] = {
    {Kind::file, "f.name", "p.client_id, c.name, p.name, f.folder_id",
     "JOIN files f ON f.id = e.entity_id AND e.kind = 'file' AND f.archived_at IS NULL "
     "JOIN folders d ON d.id = f.folder_id AND d.archived_at IS NULL "
     "JOIN folder_projects fp ON fp.folder_id = d.id "
     "JOIN projects p ON p.id = fp.project_id AND p.archived_at IS NULL "
     "JOIN clients c ON c.id = p.client_id "
     "WHERE search_names MATCH ? AND f.organization_id = ? "
     "AND (? IS NULL OR (p.client_id = ? AND EXISTS (SELECT 1 FROM file_versions v "
     "WHERE v.file_id = f.id AND v.archived_at IS NULL AND (v.uploader_role = 'client' "
     "OR v.share_status IN ('shared', 'shared_for_review')))))"},
    {Kind::project, "p.name", "p.client_id, c.name, '', ''",
     "JOIN projects p ON p.id = e.entity_id AND e.kind = 'project' AND p.archived_at IS NULL "
     "JOIN clients c ON c.id = p.client_id "
     "WHERE search_names MATCH ? AND p.organization_id = ? AND (? IS NULL OR p.client_id = ?)"},
    {Kind::client, "c.name", "c.id, c.name, '', ''",
     "JOIN clients c ON c.id = e.entity_id AND e.kind = 'client' "
     "WHERE search_names MATCH ? AND c.organization_id = ? AND (? IS NULL OR c.id = ?)"},
    {Kind::member, "x.name", "m.role, '', '', ''",
     "JOIN memberships m ON m.id = e.entity_id AND e.kind = 'member' "
     "WHERE search_names MATCH ? AND m.organization_id = ? AND (? IS NULL OR m.client_id = ?)"},
};

std::string replaced(std::string text, std::string_view marker, std::string_view value) {
  for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
    text.replace(at, marker.size(), value);
    at += value.size();
  }
  return text;
}

std::string sql_of(const KindQuery& query) {
  return replaced(replaced(kHead, "%NAME%", query.name), "%EXTRA%", query.extra) + query.joins +
         kTail;
}

// Limits the expression to the organisation's entries of one kind.
std::string scoped(const Reader& reader, Kind kind, const std::string& names) {
  return "scope:" + phrase_of(reader.organization_id + " " + scope_kind(kind)) + " AND " + names;
}

Hit read_hit(Kind kind, const db::Statement& row) {
  Hit hit;
  hit.kind = kind;
  hit.id = row.text(0);
  hit.name = row.text(1);
  hit.tier = static_cast<int>(row.integer(2));
  hit.score = row.real(3);
  if (kind == Kind::member) {
    hit.role = row.text(4);
  } else if (kind != Kind::client) {
    hit.client_id = row.text(4);
    hit.client_name = row.text(5);
    hit.project_name = row.text(6);
    hit.folder_id = row.text(7);
  }
  return hit;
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
  return terms;
}

std::vector<Hit> find(db::Connection& db, std::string_view text, const Reader& reader,
                      std::size_t limit) {
  const auto terms = match_terms(text);
  if (!terms || limit == 0) return {};
  const std::string exact = trimmed(text);
  const auto wanted = static_cast<std::int64_t>(limit);

  std::vector<Hit> hits;
  for (const auto& query : kQueries) {
    auto& rows = db.query(sql_of(query), exact, scoped(reader, query.kind, terms->leading),
                          scoped(reader, query.kind, terms->words), reader.organization_id,
                          reader.client_id, reader.client_id, wanted);
    while (rows.step()) hits.push_back(read_hit(query.kind, rows));
  }
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    return a.tier != b.tier ? a.tier < b.tier : a.score < b.score;
  });
  if (hits.size() > limit) hits.resize(limit);
  return hits;
}

}  // namespace vellumdesk::search
