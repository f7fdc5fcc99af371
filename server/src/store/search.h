#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"

namespace vellumdesk::search {

// The character the index closes every name with: U+E001, a private-use character nobody types.
inline constexpr std::string_view kNameEnd = "\xEE\x80\x81";

// The full-text expressions for one typed query: every word must begin a word of the name
// (`words`), and the name itself beginning with the whole query ranks higher (`leading`).
// `whole` finds the names made of the query's words alone, among them the names equal to the
// query; `elsewhere` the matches that are not leading. Quotes are escaped and words without a
// letter or digit are dropped, so no query text can change the expression's structure.
struct MatchTerms {
  std::string words;
  std::string leading;
  std::string whole;
  std::string elsewhere;
};
// Nullopt when the text holds nothing searchable.
std::optional<MatchTerms> match_terms(std::string_view text);

// Whose eyes the search looks with: staff see the whole organisation; a client user only
// their own client, and there only files with a version shared with them or uploaded by their
// side.
struct Reader {
  std::string organization_id;
  std::optional<std::string> client_id;  // set for a client user
};

// Its number picks the query that reads a hit of the kind: keep the order.
enum class Kind { file, project, client, member };

struct Hit {
  Kind kind = Kind::file;
  std::string id;
  std::string name;
  std::string client_id;     // files, projects and clients
  std::string client_name;   // files and projects
  std::string project_name;  // files
  std::string folder_id;     // files
  std::string role;          // members
  int tier = 0;              // 0 the whole name, 1 the name's start, 2 any of its words
};

// Up to `limit` hits the reader may open, best first: names equal to the query (ignoring case),
// then names starting with it, then the rest; within each, the newest first. Archived files and
// projects, and whatever lies in them, are left out.
std::vector<Hit> find(db::Connection& db, std::string_view text, const Reader& reader,
                      std::size_t limit);

}  // namespace vellumdesk::search
