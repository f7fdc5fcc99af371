/*
 * Tests the store functions directly on a database file, without a server, and the rate limiter by
 * itself. Each StoreTest gets a newly migrated file of its own, so no data passes between tests.
 * Times are handed in as plain numbers, which lets expiry and windows be tested without waiting.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/access/rate_limiter.h"
#include "db/database.h"
#include "db/schema.h"
#include "store/codes.h"
#include "store/sessions.h"
#include "store/users.h"

namespace vellumdesk {
namespace {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test processes running side by side from sharing a file. A
    // leftover from an earlier run with the same name is removed first.
    file_ = std::filesystem::temp_directory_path() /
            ("vellumdesk-store-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
    std::filesystem::remove(file_);
    // Two connections are needed: the pooled-connection test holds both at once.
    database_ = std::make_unique<db::Database>(file_, 2);
    auto db = database_->acquire();
    db::migrate(*db);
  }
  void TearDown() override {
    // The pool goes first, so that its connections are closed before the files are deleted. The
    // -wal and -shm files are SQLite's companions to the main file.
    database_.reset();
    for (const char* suffix : {"", "-wal", "-shm"})
      std::filesystem::remove(file_.string() + suffix);
  }

  std::filesystem::path file_;
  std::unique_ptr<db::Database> database_;
};

TEST_F(StoreTest, MigratingAgainKeepsTheSchemaAndData) {
  auto db = database_->acquire();
  users::create(*db, "a@example.test", "A", 1);
  const int version = db::schema_version(*db);
  EXPECT_GE(version, 1);
  db::migrate(*db);
  EXPECT_EQ(db::schema_version(*db), version);
  EXPECT_TRUE(users::find_by_email(*db, "a@example.test").has_value());
}

TEST_F(StoreTest, CodeRedemptionFollowsAttemptsAndExpiry) {
  using codes::Outcome;
  struct Step {
    const char* hash;
    Millis at;
    Outcome expected;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // Codes are issued at 0 and expire at 300,000, and a redemption at exactly 300,000 already
  // counts as expired. Three wrong tries are merely invalid; the fourth is refused even with the
  // right code. Whatever ends a code, whether success, expiry or too many tries, makes the next
  // try invalid.
  const std::vector<Case> cases = {
      {"right code once", {{"right", 10, Outcome::accepted}, {"right", 11, Outcome::invalid}}},
      {"wrong then right", {{"wrong", 10, Outcome::invalid}, {"right", 11, Outcome::accepted}}},
      {"fourth try voids even the right code",
       {{"wrong", 10, Outcome::invalid},
        {"wrong", 11, Outcome::invalid},
        {"wrong", 12, Outcome::invalid},
        {"right", 13, Outcome::too_many_attempts},
        {"right", 14, Outcome::invalid}}},
      {"expired", {{"right", 300'000, Outcome::expired}, {"right", 300'001, Outcome::invalid}}},
  };
  auto db = database_->acquire();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case uses the same identifier, so issuing here also replaces whatever the case before
    // left behind.
    codes::issue(*db, "sign-in:a@example.test", "right", 300'000, 0);
    for (const auto& step : c.steps) {
      EXPECT_EQ(codes::redeem(*db, "sign-in:a@example.test", step.hash, step.at), step.expected);
    }
  }
}

TEST_F(StoreTest, ANewCodeVoidsTheOldOne) {
  auto db = database_->acquire();
  codes::issue(*db, "sign-in:a@example.test", "first", 1000, 0);
  codes::issue(*db, "sign-in:a@example.test", "second", 1000, 0);
  EXPECT_EQ(codes::redeem(*db, "sign-in:a@example.test", "first", 1), codes::Outcome::invalid);
  EXPECT_EQ(codes::redeem(*db, "sign-in:a@example.test", "second", 2), codes::Outcome::accepted);
}

TEST_F(StoreTest, SessionTokensAreStoredOnlyAsHashes) {
  auto db = database_->acquire();
  const auto user = users::create(*db, "a@example.test", "A", 1);
  sessions::NewSession fields;
  fields.user_id = user.id;
  fields.expires_at = 1000;
  const auto issued = sessions::create(*db, fields, 1);
  // Looks for the raw token in both columns where it might have been kept; the count must be zero.
  auto& rows = db->query("SELECT count(*) FROM sessions WHERE token_hash = ? OR id = ?",
                         issued.token, issued.token);
  ASSERT_TRUE(rows.step());
  EXPECT_EQ(rows.integer(0), 0);
  // Ends the open read before the connection is used for further calls.
  rows.reset();
  EXPECT_EQ(sessions::find_by_token(*db, issued.token)->id, issued.session.id);

  // Rotation keeps the session but replaces its token and expiry: the old token stops working at
  // once, and the new one finds a session that expires at 2000.
  const auto fresh = sessions::rotate_token(*db, issued.session.id, 2000, 2);
  EXPECT_FALSE(sessions::find_by_token(*db, issued.token).has_value());
  EXPECT_EQ(sessions::find_by_token(*db, fresh)->expires_at, 2000);
}

TEST_F(StoreTest, AnOpenReadDoesNotHideLaterWritesFromAPooledConnection) {
  {
    auto db = database_->acquire();
    users::create(*db, "a@example.test", "A", 1);
    // Leaves a statement stepped onto a row, as a forgotten loop would.
    db->query("SELECT id FROM users").step();
  }
  // Taken before the writer, so that it gets the returned connection. If the read were still open,
  // it would hold on to its older view of the data, and the user added by the writer would not be
  // found.
  auto reused = database_->acquire();  // the connection that held the open read
  auto writer = database_->acquire();
  users::create(*writer, "b@example.test", "B", 2);
  EXPECT_TRUE(users::find_by_email(*reused, "b@example.test").has_value());
}

TEST(RateLimiterTest, AllowsTheLimitPerWindowThenSaysWhenToComeBack) {
  RateLimiter limiter(2, 1000);
  EXPECT_FALSE(limiter.try_acquire("a", 0));
  EXPECT_FALSE(limiter.try_acquire("a", 100));
  // An empty result means allowed; otherwise it is the wait in milliseconds. At 200 the window
  // holds the events at 0 and 100, and the older one leaves at 1000, so the wait is 1000 - 200 =
  // 800.
  EXPECT_EQ(limiter.try_acquire("a", 200), 800);
  EXPECT_FALSE(limiter.try_acquire("b", 200)) << "keys are counted apart";
  // This also shows that a refused try is not counted: with the one at 200 included, the window
  // would still hold two events and refuse.
  EXPECT_FALSE(limiter.try_acquire("a", 1000)) << "the first event has left the window";
}

}  // namespace
}  // namespace vellumdesk
