#include "store/search.h"

#include <algorithm>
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

// The visible hits among the matched entries `matched(entry, tier)`, best first. Bound values:
// ?4 the organisation, ?5 the reader's client (null for staff), ?6 the limit. A client user sees
// only their client's projects; there a file needs a version shared with them or uploaded by
// their side, the rule of the file listings.
constexpr const char* kVisibleHits = R"sql(
hits (kind, id, name, tier, entry, client_id, client_name, project_name, folder_id, role) AS (
  SELECT 0, f.id, f.name, m.tier, m.entry, p.client_id, c.name, p.name, f.folder_id, ''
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
  SELECT 1, p.id, p.name, m.tier, m.entry, p.client_id, c.name, '', '', ''
  FROM matched m JOIN search_entries e ON e.id = m.entry AND e.kind = 'project'
  JOIN projects p ON p.id = e.entity_id AND p.organization_id = ?4 AND p.archived_at IS NULL
  JOIN clients c ON c.id = p.client_id
  WHERE ?5 IS NULL OR p.client_id = ?5
  UNION ALL
  SELECT 2, c.id, c.name, m.tier, m.entry, c.id, c.name, '', '', ''
  FROM matched m JOIN search_entries e ON e.id = m.entry AND e.kind = 'client'
  JOIN clients c ON c.id = e.entity_id AND c.organization_id = ?4
  WHERE ?5 IS NULL OR c.id = ?5
  UNION ALL
  SELECT 3, ms.id, n.name, m.tier, m.entry, '', '', '', '', ms.role
  FROM matched m JOIN search_entries e ON e.id = m.entry AND e.kind = 'member'
  JOIN memberships ms ON ms.id = e.entity_id AND ms.organization_id = ?4
  JOIN search_member_names n ON n.member_id = ms.id
  WHERE ?5 IS NULL OR ms.client_id = ?5
)
SELECT kind, id, name, tier, entry, client_id, client_name, project_name, folder_id, role
FROM hits ORDER BY tier, entry DESC LIMIT ?6
)sql";

// Staff may open nearly everything that matches, so only the newest ?7 names of each tier are
// checked (-1 for all). ?1 the entries whose names equal the query (a JSON array), ?2 the leading
// expression, ?3 the other matches' expression. Nothing here scores or sorts every match: the
// index hands out its rows newest first and stops at the limit.
constexpr const char* kStaffMatches = R"sql(
WITH matched (entry, tier) AS MATERIALIZED (
  SELECT entry, MIN(tier) FROM (
    SELECT value AS entry, 0 AS tier FROM json_each(?1)
    UNION ALL SELECT * FROM (SELECT rowid, 1 FROM search_names WHERE search_names MATCH ?2
      ORDER BY rowid DESC LIMIT ?7)
    UNION ALL SELECT * FROM (SELECT rowid, 2 FROM search_names WHERE search_names MATCH ?3
      ORDER BY rowid DESC LIMIT ?7)
  ) GROUP BY entry
),
)sql";

// A client user may open a small part of the organisation: their client, its people, its
// projects and the files in them. Those entries are listed first and each is looked up among the
// matches, instead of checking matches across the whole organisation (CROSS JOIN keeps SQLite
// from starting at the organisation's files instead). ?1 the entries whose names
// equal the query (a JSON array), ?2 the leading expression, ?3 the expression of all matches.
constexpr const char* kClientMatches = R"sql(
WITH client_entries (entry) AS MATERIALIZED (
  SELECT e.id FROM projects p
  CROSS JOIN folder_projects fp ON fp.project_id = p.id
  CROSS JOIN files f ON f.organization_id = ?4 AND f.folder_id = fp.folder_id
  CROSS JOIN search_entries e ON e.entity_id = f.id AND e.kind = 'file'
  WHERE p.client_id = ?5 AND p.organization_id = ?4
  UNION ALL
  SELECT e.id FROM projects p
  CROSS JOIN search_entries e ON e.entity_id = p.id AND e.kind = 'project'
  WHERE p.client_id = ?5 AND p.organization_id = ?4
  UNION ALL
  SELECT e.id FROM search_entries e WHERE e.entity_id = ?5 AND e.kind = 'client'
  UNION ALL
  SELECT e.id FROM memberships ms
  CROSS JOIN search_entries e ON e.entity_id = ms.id AND e.kind = 'member'
  WHERE ms.client_id = ?5 AND ms.organization_id = ?4
),
matched (entry, tier) AS MATERIALIZED (
  SELECT entry, CASE WHEN entry IN (SELECT value FROM json_each(?1)) THEN 0
    WHEN entry IN (SELECT rowid FROM search_names WHERE search_names MATCH ?2) THEN 1 ELSE 2 END
  FROM client_entries
  WHERE entry IN (SELECT rowid FROM search_names WHERE search_names MATCH ?3)
),
)sql";

// The entries whose names equal the query ignoring case, as a JSON array of their ids. They are
// among the few names opening with the query's words, so only those names are read.
std::string exact_entries(db::Connection& db, const MatchTerms& terms, std::string_view query) {
  auto& rows =
      db.query("SELECT rowid, name FROM search_names WHERE search_names MATCH ?", terms.opening);
  std::string ids = "[";
  while (rows.step()) {
    if (!same_caseless(rows.text(1), query)) continue;
    if (ids.size() > 1) ids += ',';
    ids += std::to_string(rows.integer(0));
  }
  return ids + ']';
}

// How many names, up to `count`, the expression matches.
std::int64_t matched_up_to(db::Connection& db, const std::string& expression, std::int64_t count) {
  auto& row = db.query(
      "SELECT COUNT(*) FROM (SELECT 1 FROM search_names WHERE search_names MATCH ? LIMIT ?)",
      expression, count);
  return db::first_row(row, [](const db::Statement& r) { return r.integer(0); }).value_or(0);
}

// True when a round that checked the newest `checked` names of each tier found the same hits as
// checking them all: either no tier had more names, or the hits are full before reaching the
// first tier that had more (its unchecked names are older and would come later).
bool round_is_complete(db::Connection& db, const MatchTerms& terms, std::int64_t checked,
                       const std::vector<Hit>& hits, std::size_t limit) {
  if (checked < 0) return true;
  const bool hits_full = hits.size() == limit;
  for (const auto& [tier, expression] : {std::pair{1, &terms.leading}, {2, &terms.elsewhere}}) {
    if (matched_up_to(db, *expression, checked + 1) > checked) {
      return hits_full && hits.back().tier <= tier;
    }
  }
  return true;
}

Hit read_hit(const db::Statement& row) {
  Hit hit;
  hit.kind = static_cast<Kind>(row.integer(0));
  hit.id = row.text(1);
  hit.name = row.text(2);
  hit.tier = static_cast<int>(row.integer(3));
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
  terms.opening = "name:^" + phrase_of(phrase);
  terms.elsewhere = terms.words + " NOT " + terms.leading;
  return terms;
}

std::vector<Hit> find(db::Connection& db, std::string_view text, const Reader& reader,
                      std::size_t limit) {
  const auto terms = match_terms(text);
  if (!terms || limit == 0) return {};
  const auto wanted = static_cast<std::int64_t>(limit);
  const auto exact = exact_entries(db, *terms, trimmed(text));
  const auto read_all = [](db::Statement& rows) {
    std::vector<Hit> hits;
    while (rows.step()) hits.push_back(read_hit(rows));
    return hits;
  };
  static const std::string client_find = std::string(kClientMatches) + kVisibleHits;
  static const std::string staff_find = std::string(kStaffMatches) + kVisibleHits;
  if (reader.client_id) {
    return read_all(db.query(client_find, exact, terms->leading, terms->words,
                             reader.organization_id, reader.client_id, wanted));
  }
  // Most of the newest names are ones staff may open, so only those are checked first; when
  // that leaves the answer in doubt, wider rounds follow, the last one checking every name.
  for (const std::int64_t checked :
       {std::max<std::int64_t>(wanted * 2, 32), std::int64_t{4096}, std::int64_t{-1}}) {
    auto hits = read_all(db.query(staff_find, exact, terms->leading, terms->elsewhere,
                                  reader.organization_id, reader.client_id, wanted, checked));
    if (round_is_complete(db, *terms, checked, hits, limit)) return hits;
  }
  return {};
}

}  // namespace vellumdesk::search
