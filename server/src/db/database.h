#pragma once

#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vellumdesk::db {

struct DatabaseError : std::runtime_error {
  DatabaseError(const std::string& message, int sqlite_code)
      : std::runtime_error(message), code(sqlite_code) {}
  int code;
};

// True when the failure was a UNIQUE or other constraint violation.
bool is_constraint_violation(const DatabaseError& error);

// A prepared statement owned by its connection's cache. Values are only ever bound, never
// spliced into SQL text.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* handle) : handle_(handle) {}
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void bind(int index, std::string_view value);
  void bind(int index, const char* value) { bind(index, std::string_view(value)); }
  void bind(int index, const std::string& value) { bind(index, std::string_view(value)); }
  void bind(int index, std::int64_t value);
  void bind(int index, int value) { bind(index, static_cast<std::int64_t>(value)); }
  void bind(int index, bool value) { bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
  void bind(int index, double value);
  void bind(int index, std::nullptr_t);
  template <typename T>
  void bind(int index, const std::optional<T>& value) {
    if (value) {
      bind(index, *value);
    } else {
      bind(index, nullptr);
    }
  }

  // Advances to the next row; false when there is none (the statement is then reset).
  bool step();
  // Runs a statement that returns no rows.
  void run();
  void reset();

  bool is_null(int column) const;
  std::string text(int column) const;
  std::optional<std::string> optional_text(int column) const;
  std::int64_t integer(int column) const;
  std::optional<std::int64_t> optional_integer(int column) const;
  double real(int column) const;
  bool boolean(int column) const { return integer(column) != 0; }

 private:
  sqlite3_stmt* handle_;
};

// Reads the first row with `read` and resets the statement; nullopt when there is no row.
template <typename Read>
auto first_row(Statement& statement, Read read) -> std::optional<decltype(read(statement))> {
  if (!statement.step()) return std::nullopt;
  auto value = read(statement);
  statement.reset();
  return value;
}

class Connection {
 public:
  explicit Connection(const std::filesystem::path& file);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // A cached prepared statement, reset and with its arguments bound in order.
  template <typename... Args>
  Statement& query(const std::string& sql, const Args&... args) {
    Statement& statement = prepare(sql);
    int index = 0;
    (statement.bind(++index, args), ...);
    return statement;
  }
  template <typename... Args>
  void execute(const std::string& sql, const Args&... args) {
    query(sql, args...).run();
  }

  // Runs SQL text that holds no outside values (migrations, pragmas).
  void execute_script(const std::string& sql);
  std::int64_t changes() const;
  // Ends reads left open mid-result, so the connection holds no stale snapshot when reused.
  void reset_busy_statements();

 private:
  Statement& prepare(const std::string& sql);

  sqlite3* handle_ = nullptr;
  std::unordered_map<std::string, std::unique_ptr<Statement>> statements_;
};

// BEGIN IMMEDIATE ... COMMIT; rolls back when left without commit().
class Transaction {
 public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  void commit();

 private:
  Connection& connection_;
  bool done_ = false;
};

// A small pool of connections to one SQLite file in WAL mode, one per concurrent request.
class Database {
 public:
  Database(std::filesystem::path file, std::size_t size);

  class Lease {
   public:
    Lease(Database& owner, std::unique_ptr<Connection> connection)
        : owner_(&owner), connection_(std::move(connection)) {}
    Lease(Lease&&) = default;
    ~Lease();
    Connection& operator*() { return *connection_; }
    Connection* operator->() { return connection_.get(); }

   private:
    Database* owner_;
    std::unique_ptr<Connection> connection_;
  };

  Lease acquire();

 private:
  friend class Lease;
  void release(std::unique_ptr<Connection> connection);

  std::filesystem::path file_;
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::size_t created_ = 0;
  std::size_t size_;
};

}  // namespace vellumdesk::db
