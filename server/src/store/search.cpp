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

// One pass over the index for all four kinds. Bound values: ?1 the whole expression, ?2 the
// leading expression, ?3 the exact name, ?4 the organisation, ?5 the reader's client (null for
// staff), ?6 the limit, ?7 how many of the best-ranked names to check (-1 for all). The score
// weighs only the name, lower being better. A client user sees only their client's projects;
// there a file needs a version shared with them or uploaded by their side, the rule of the file
// listings.
constexpr const char* kFind = R"sql(
WITH leading AS MATERIALIZED (
  SELECT rowid AS entry FROM search_names WHERE search_names MATCH ?2
),
matched AS MATERIALIZED (
  SELECT rowid AS entry, bm25(search_names) AS score,
    CASE WHEN name = ?3 COLLATE NOCASE THEN 0
      WHEN rowid IN (SELECT entry FROM leading) THEN 1 ELSE 2 END AS tier
  FROM search_names WHERE search_names MATCH ?1 ORDER BY tier, score LIMIT ?7
),
hits (kind, id, name, tier, score, client_id, client_name, project_name, folder_id, role) AS (
  SELECT 0, f.id, f.name, m.tier, m.score, p.client_id, c.name, p.name, f.folder_id, ''
  FROM matched m JOIN search_entries e ON e.id = m.entry AND e.kind = 'file'
  JOIN files f ON f.id = e.entity_id AND f.organization_id = ?4 AND f.archived_at IS NULL
  JOIN folders d ON d.id = f.folder_id AND d.archived_at IS NULL
  JOIN folder_projects fp ON fp.folder_id = d.id
  JOIN projects p ON p.id = fp.project_id AND p.archived_at IS NULL
  JOIN clients c ON c.id = p.client_id
  WHERE ?5 IS NULL OR (p.client_id = ?5 AND EXISTS (SELECT 1 FROM file_versions v
    WHERE v.file_id = f.id AND v.archived_at IS NULL
    AND (v.uploader_role = 'client' OR v.share_status IN ('shared', 'shared_for_review'))))
  UNION ALL
  SELECT 1, p.id, p.name, m.tier, m.score, p.client_id, c.name, '', '', ''
  FROM matched m JOIN search_entries e ON e.id = m.entry AND e.kind = 'project'
  JOIN projects p ON p.id = e.entity_id AND p.organization_id = ?4 AND p.archived_at IS NULL
  JOIN clients c ON c.id = p.client_id
  WHERE ?5 IS NULL OR p.client_id = ?5
  UNION ALL
  SELECT 2, c.id, c.name, m.tier, m.score, c.id, c.name, '', '', ''
  FROM matched m JOIN search_entries e ON e.id = m.entry AND e.kind = 'client'
  JOIN clients c ON c.id = e.entity_id AND c.organization_id = ?4
  WHERE ?5 IS NULL OR c.id = ?5
  UNION ALL
  SELECT 3, ms.id, n.name, m.tier, m.score, '', '', '', '', ms.role
  FROM matched m JOIN search_entries e ON e.id = m.entry AND e.kind = 'member'
  JOIN memberships ms ON ms.id = e.entity_id AND ms.organization_id = ?4
  JOIN search_member_names n ON n.member_id = ms.id
  WHERE ?5 IS NULL OR ms.client_id = ?5
)
SELECT kind, id, name, tier, score, client_id, client_name, project_name, folder_id, role
FROM hits ORDER BY tier, score, name COLLATE NOCASE, id LIMIT ?6
)sql";

// True when the index holds fewer than `count` names matching the expression, so that a round
// checking `count` names has checked them all.
bool matched_fewer(db::Connection& db, const MatchTerms& terms, std::int64_t count) {
  auto& row = db.query(
      "SELECT COUNT(*) FROM (SELECT 1 FROM search_names WHERE search_names MATCH ? LIMIT ?)",
      terms.words, count);
  return db::first_row(row, [](const db::Statement& r) { return r.integer(0); }).value_or(0) <
         count;
}

Hit read_hit(const db::Statement& row) {
  Hit hit;
  hit.kind = static_cast<Kind>(row.integer(0));
  hit.id = row.text(1);
  hit.name = row.text(2);
  hit.tier = static_cast<int>(row.integer(3));
  hit.score = row.real(4);
  hit.client_id = row.text(5);
  hit.client_name = row.text(6);
  hit.project_name = row.text(7);
  hit.folder_id = row.text(8);
  hit.role = row.text(9);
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
  const auto wanted = static_cast<std::int64_t>(limit);
  // Most of the best-ranked names are ones the reader may open, so only those are checked
  // first; when too few of them pass, wider rounds follow, the last one checking every name.
  for (const std::int64_t checked :
       {std::max<std::int64_t>(wanted * 8, 256), std::int64_t{8192}, std::int64_t{-1}}) {
    auto& rows = db.query(kFind, terms->words, terms->leading, trimmed(text),
                          reader.organization_id, reader.client_id, wanted, checked);
    std::vector<Hit> hits;
    while (rows.step()) hits.push_back(read_hit(rows));
    if (hits.size() == limit || checked < 0 || matched_fewer(db, *terms, checked)) return hits;
  }
  return {};
}

}  // namespace vellumdesk::search
