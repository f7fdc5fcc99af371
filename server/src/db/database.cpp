/*
 * Wraps SQLite in owning C++ objects and shares connections between threads. A caller takes a
 * Lease from Database, runs SQL through its Connection and reads rows from the Statement it gets
 * back; when the lease ends, the connection returns to the pool. Statements stay cached in their
 * connection, so the same SQL text gives the same Statement object again. SQLite errors surface as
 * DatabaseError, and Transaction undoes work that was not committed. Leases must end before their
 * Database does.
 */
#include "db/database.h"

namespace vellumdesk::db {
namespace {

// sqlite3_errmsg describes the latest failure on the connection, so it has to be read before
// another call replaces it. Without a connection only the general text for the code is available.
[[noreturn]] void fail(sqlite3* db, int code, const std::string& what) {
  const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  throw DatabaseError(what + ": " + message, code);
}

}  // namespace

bool is_constraint_violation(const DatabaseError& error) {
  // Extended codes keep the primary code in their low byte: SQLITE_CONSTRAINT_UNIQUE is 2067, and
  // 2067 & 0xff is 19, SQLITE_CONSTRAINT. The mask makes the test work for either form.
  return (error.code & 0xff) == SQLITE_CONSTRAINT;
}

Statement::~Statement() { sqlite3_finalize(handle_); }

// Parameter positions start at 1, while the column numbers of the readers start at 0.
// SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's buffer need not outlive the
// call. SQLite refuses to bind while a statement is partway through its rows; Connection::prepare
// resets it first.
void Statement::bind(int index, std::string_view value) {
  const int code = sqlite3_bind_text(handle_, index, value.data(), static_cast<int>(value.size()),
                                     SQLITE_TRANSIENT);
  if (code != SQLITE_OK) fail(sqlite3_db_handle(handle_), code, "bind");
}

void Statement::bind(int index, std::int64_t value) {
  const int code = sqlite3_bind_int64(handle_, index, value);
  if (code != SQLITE_OK) fail(sqlite3_db_handle(handle_), code, "bind");
}

void Statement::bind(int index, double value) {
  const int code = sqlite3_bind_double(handle_, index, value);
  if (code != SQLITE_OK) fail(sqlite3_db_handle(handle_), code, "bind");
}

void Statement::bind(int index, std::nullptr_t) {
  const int code = sqlite3_bind_null(handle_, index);
  if (code != SQLITE_OK) fail(sqlite3_db_handle(handle_), code, "bind");
}

bool Statement::step() {
  const int code = sqlite3_step(handle_);
  if (code == SQLITE_ROW) return true;
  // Resetting at the end or on an error ends the statement's read or write, so it does not hold a
  // lock while it sits in the cache. A returned row skips this, because its columns must stay
  // readable.
  sqlite3_reset(handle_);
  if (code == SQLITE_DONE) return false;
  fail(sqlite3_db_handle(handle_), code, "step");
}

void Statement::run() {
  // Steps to the end so that the statement completes and resets itself; rows it may yield are
  // ignored.
  while (step()) {
  }
}

void Statement::reset() {
  sqlite3_reset(handle_);
  // sqlite3_reset keeps the bound values. Without this, a parameter left unbound next time would
  // silently reuse the previous caller's value.
  sqlite3_clear_bindings(handle_);
}

bool Statement::is_null(int column) const {
  return sqlite3_column_type(handle_, column) == SQLITE_NULL;
}

std::string Statement::text(int column) const {
  // The text has to be fetched before its byte count, since fetching may convert the value and
  // change its length. Taking the count from SQLite keeps text with embedded NULs whole.
  const auto* data = sqlite3_column_text(handle_, column);
  // NULL reads as an empty string here; optional_text keeps the two apart.
  if (!data) return {};
  return std::string(reinterpret_cast<const char*>(data),
                     static_cast<std::size_t>(sqlite3_column_bytes(handle_, column)));
}

std::optional<std::string> Statement::optional_text(int column) const {
  if (is_null(column)) return std::nullopt;
  return text(column);
}

// SQLite reads NULL as 0, so a column that may be NULL needs optional_integer to tell the
// difference.
std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(handle_, column); }

std::optional<std::int64_t> Statement::optional_integer(int column) const {
  if (is_null(column)) return std::nullopt;
  return integer(column);
}

double Statement::real(int column) const { return sqlite3_column_double(handle_, column); }

Connection::Connection(const std::filesystem::path& file) {
  const int code =
      sqlite3_open_v2(file.c_str(), &handle_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (code != SQLITE_OK) {
    // SQLite usually supplies a handle even when opening fails, and it must be closed. The message
    // lives in that handle, so it is copied first. The destructor does not run for a constructor
    // that throws, so the closing happens here.
    std::string message = handle_ ? sqlite3_errmsg(handle_) : sqlite3_errstr(code);
    sqlite3_close(handle_);
    throw DatabaseError("cannot open " + file.string() + ": " + message, code);
  }
  // Waits up to five seconds for another connection's lock before reporting SQLITE_BUSY. It is set
  // first because switching to WAL can itself need a lock. Foreign key enforcement belongs to the
  // connection, not the file, so each new connection turns it on; the schema's cascades depend on
  // it.
  sqlite3_busy_timeout(handle_, 5000);
  // Reads map the database file instead of copying each page out of the kernel: copying was a
  // quarter or more of a full-text search's time.
  execute_script(
      "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;"
      "PRAGMA temp_store=MEMORY; PRAGMA mmap_size=268435456;");
}

Connection::~Connection() {
  // Statements must be finalized before the close: sqlite3_close refuses with SQLITE_BUSY while
  // some remain.
  statements_.clear();
  sqlite3_close(handle_);
}

// The exact SQL text is the cache key. Asking for the same text again resets the one shared
// Statement, so a caller still looping over its rows would lose its place. References stay valid
// as the map grows, because the map holds pointers.
Statement& Connection::prepare(const std::string& sql) {
  auto found = statements_.find(sql);
  if (found != statements_.end()) {
    found->second->reset();
    return *found->second;
  }
  sqlite3_stmt* handle = nullptr;
  // Only the first statement in the text is compiled and the rest is ignored; SQL with several
  // statements belongs in execute_script.
  const int code = sqlite3_prepare_v3(handle_, sql.c_str(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &handle, nullptr);
  if (code != SQLITE_OK) fail(handle_, code, "prepare");
  // The slot is made after compiling succeeded, so failed SQL leaves no empty entry behind.
  auto& slot = statements_[sql];
  slot = std::make_unique<Statement>(handle);
  return *slot;
}

void Connection::execute_script(const std::string& sql) {
  char* error = nullptr;
  // Runs the statements in turn and stops at the first failure. Those already run stay in effect
  // unless a surrounding transaction is rolled back.
  const int code = sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &error);
  if (code != SQLITE_OK) {
    // The message is copied because SQLite allocated it and sqlite3_free releases it on the next
    // line.
    std::string message = error ? error : sqlite3_errstr(code);
    sqlite3_free(error);
    throw DatabaseError("exec: " + message, code);
  }
}

// Counts the rows changed directly by the latest INSERT, UPDATE or DELETE, without those touched
// by triggers or cascades. Ask right after that statement, before another one replaces the number.
std::int64_t Connection::changes() const { return sqlite3_changes64(handle_); }

void Connection::reset_busy_statements() {
  for (sqlite3_stmt* statement = sqlite3_next_stmt(handle_, nullptr); statement;
       statement = sqlite3_next_stmt(handle_, statement)) {
    // Busy means stepped but neither finished nor reset, as when a caller reads one row of several
    // and leaves.
    if (sqlite3_stmt_busy(statement)) sqlite3_reset(statement);
  }
}

Transaction::Transaction(Connection& connection) : connection_(connection) {
  // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
  // not midway through the work. SQLite does not nest BEGIN, so opening a second Transaction on
  // the same connection throws.
  connection_.execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
  if (!done_) {
    // An exception leaving a destructor would end the program, so a failing ROLLBACK is swallowed.
    try {
      connection_.execute("ROLLBACK");
    } catch (const DatabaseError&) {
      // Nothing left to undo: the transaction already ended with the failed statement.
    }
  }
}

void Transaction::commit() {
  connection_.execute("COMMIT");
  // Set only after COMMIT succeeded; if COMMIT throws, the destructor still tries to roll back.
  done_ = true;
}

Database::Database(std::filesystem::path file, std::size_t size)
    : file_(std::move(file)), size_(size == 0 ? 1 : size) {
  // Opening one connection up front surfaces a bad path at start-up, not on the first request.
  idle_.push_back(std::make_unique<Connection>(file_));
  // Counts the connection just opened. created_ covers idle and leased connections alike and is
  // what acquire holds against size_.
  created_ = 1;
}

// Waits until a connection is idle or the pool may still grow, and prefers an idle one. There is
// no time limit: with a pool of one, a thread that asks again while holding its lease waits
// forever.
Database::Lease Database::acquire() {
  std::unique_lock lock(mutex_);
  available_.wait(lock, [&] { return !idle_.empty() || created_ < size_; });
  if (!idle_.empty()) {
    auto connection = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(connection));
  }
  // The place is claimed under the lock, so that other threads cannot push the pool past size_.
  // Opening the file is slow and happens after unlocking, so leases can be returned meanwhile.
  ++created_;
  lock.unlock();
  try {
    return Lease(*this, std::make_unique<Connection>(file_));
  } catch (...) {
    std::lock_guard relock(mutex_);
    // A failed open gives its place back and wakes one waiter, which may now try; otherwise the
    // pool would shrink for good.
    --created_;
    available_.notify_one();
    throw;
  }
}

void Database::release(std::unique_ptr<Connection> connection) {
  // Done before the connection becomes visible to others, while this call is its sole user.
  connection->reset_busy_statements();
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
  }
  available_.notify_one();
}

Database::Lease::~Lease() {
  // A moved-from lease holds no connection, so each connection is returned once.
  if (connection_) owner_->release(std::move(connection_));
}

}  // namespace vellumdesk::db
