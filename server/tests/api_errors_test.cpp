/*
 * Keeps the server's table of API errors and the UI's table of messages in step. The UI's codes
 * are read out of its TypeScript source with a regular expression, the server's come from
 * kApiErrors, and the two sets are compared in both directions. Further tests check the rows
 * themselves and how a row is looked up.
 */
#include "app/json/api_errors.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace vellumdesk {
namespace {

// The codes of the UI's message table: the keys of API_ERROR_MESSAGES, one per row at the
// table's first level of indentation.
std::set<std::string> ui_error_codes() {
  std::ifstream file(VELLUMDESK_SOURCE_DIR "/web/api/api-error-messages.ts");
  EXPECT_TRUE(file) << "the UI's message table is missing";
  std::stringstream text;
  text << file.rdbuf();
  const std::string source = text.str();
  // The search for the end starts at `begin`, so an earlier `as const` in the source cannot cut
  // the table short.
  const auto begin = source.find("API_ERROR_MESSAGES = {");
  const auto end = source.find("\n} as const", begin);
  EXPECT_NE(begin, std::string::npos);
  EXPECT_NE(end, std::string::npos);
  const std::string table = source.substr(begin, end - begin);
  std::set<std::string> codes;
  // Exactly two spaces after the line break: "\n  not_found: {" gives not_found, while keys nested
  // deeper do not match.
  const std::regex row(R"(\n  ([a-z_]+): \{)");
  for (std::sregex_iterator it(table.begin(), table.end(), row), last; it != last; ++it) {
    codes.insert((*it)[1]);
  }
  return codes;
}

std::set<std::string> server_error_codes() {
  std::set<std::string> codes;
  // A code listed with several statuses counts once here.
  for (const auto& row : kApiErrors) codes.emplace(row.code);
  return codes;
}

TEST(ApiErrors, EveryCodeTheServerAnswersHasATextInTheUi) {
  const auto ui = ui_error_codes();
  // Stops the test if the layout of the UI source changed and the pattern finds too little.
  ASSERT_GT(ui.size(), 40u) << "the UI's table was not read";
  for (const auto& code : server_error_codes()) {
    EXPECT_TRUE(ui.contains(code)) << code << " has no text in the UI";
  }
}

TEST(ApiErrors, TheUiHoldsNoCodeTheServerNeverAnswers) {
  // Codes the UI keeps for flows this server does not have (a bot check, emailed links).
  const std::set<std::string> ui_only = {"bot_check_failed", "invalid_or_expired_token"};
  const auto server = server_error_codes();
  for (const auto& code : ui_error_codes()) {
    // Works as an exclusive or: each UI code must be in the server's table or in `ui_only`, but
    // not in both. An exception that the server starts to answer therefore fails too.
    EXPECT_NE(server.contains(code), ui_only.contains(code))
        << code
        << (server.contains(code) ? " is answered by the server after all"
                                  : " is never answered by the server");
  }
}

TEST(ApiErrors, RowsAreUniqueErrorStatuses) {
  std::set<std::pair<std::string_view, int>> seen;
  for (const auto& row : kApiErrors) {
    // The pair has to be unique, not the code, since one code may stand with several statuses.
    EXPECT_TRUE(seen.emplace(row.code, row.status).second) << row.code << " " << row.status;
    EXPECT_GE(row.status, 400) << row.code;
    EXPECT_LT(row.status, 600) << row.code;
  }
}

TEST(ApiErrors, ARowIsChosenByCodeAndStatus) {
  // Being constexpr, both lookups are done by the compiler. A code alone picks its row; where a
  // code has several rows, the status says which one.
  constexpr ApiError only("forbidden");
  EXPECT_EQ(only.code(), "forbidden");
  EXPECT_EQ(only.status(), 403);
  constexpr ApiError one_of_several("upload_not_found", 410);
  EXPECT_EQ(one_of_several.code(), "upload_not_found");
  EXPECT_EQ(one_of_several.status(), 410);
}

}  // namespace
}  // namespace vellumdesk
