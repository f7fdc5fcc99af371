// Search latency over a large organisation: seeds a fresh database with clients, projects,
// folders and files (the index kept by the same triggers as in production), then runs the search
// of the portal's endpoint, folder guard included, from many threads at once. Prints the seeding
// and index rebuild times, the index's size and the latency percentiles.
//   vellumdesk-search-bench [FILES] [PROJECTS] [THREADS] [SECONDS] [DATABASE]
// With DATABASE, a database seeded by an earlier run with the same figures is reused (and a
// missing one is seeded and kept), so that changes to the search can be compared quickly.
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/routes/search_api.h"
#include "core/crypto.h"
#include "db/database.h"
#include "db/schema.h"
#include "store/search.h"

namespace {

using namespace vellumdesk;
using Steady = std::chrono::steady_clock;

// Names and queries draw on the same words, so most searches have something to find. The accented
// words put multi-byte UTF-8 into both the index and the queries.
const std::vector<std::string> kWords = {
    "brand",  "guidelines", "poster",    "logo",    "campaign",   "spring", "autumn",  "report",
    "final",  "draft",      "review",    "café",    "menu",       "photo",  "shoot",   "banner",
    "teaser", "video",      "voiceover", "script",  "storyboard", "print",  "flyer",   "invoice",
    "budget", "moodboard",  "hero",      "product", "launch",     "social", "story",   "reel",
    "annual", "rapport",    "naïve",     "résumé",  "packaging",  "label",  "website", "mockup"};
const std::vector<std::string> kExtensions = {".pdf", ".png", ".jpg", ".docx", ".mp4", ".txt"};

// CPU time of the calling thread: what a search costs apart from waiting for a core.
double thread_cpu_ms() {
  // Only the difference between two readings on the same thread means anything. Seconds and
  // nanoseconds are both turned into milliseconds: 1 s and 500,000,000 ns give 1500.0.
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

double ms_since(Steady::time_point start) {
  return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// Joins `words` random words with spaces and appends the suffix exactly as given, so the caller
// supplies any separator: two words with " 7" can give "Brand poster 7", one word with ".pdf" can
// give "Logo.pdf". The same word may be drawn twice.
std::string name_of(std::mt19937& random, int words, const std::string& suffix) {
  std::string name;
  for (int i = 0; i < words; ++i) {
    if (i > 0) name += ' ';
    std::string word = kWords[random() % kWords.size()];
    // The cast to unsigned char is needed because std::toupper is undefined for negative values,
    // which a plain char can hold.
    if (i == 0) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    name += word;
  }
  return name + suffix;
}

// What the search threads need to know of the database, filled either by seed or by lookups in a
// reused file.
struct Seeded {
  Organization organization;
  std::string client_id;  // a client whose user searches too
};

// Inserts parents before the rows that carry their ids: user and organisation, home folder,
// clients with their folders and users, projects with their folders, then files with one version
// each. The Organization returned has only its id and slug set here.
Seeded seed(db::Connection& db, int file_count, int project_count) {
  // The fixed seed makes the drawn names and the spread of files repeat from run to run; the ids
  // come from random_id instead.
  std::mt19937 random(7);
  const std::string org = random_id();
  const std::string user = random_id();
  const Millis now = 1;
  // One transaction around all the inserts spares SQLite a commit, and its wait for the disk, per
  // row.
  db::Transaction transaction(db);
  db.execute("INSERT INTO users (id, email, name, created_at, updated_at) VALUES (?, ?, ?, ?, ?)",
             user, std::string("bench@studio.test"), std::string("Bench Admin"), now, now);
  db.execute(
      "INSERT INTO organizations (id, name, slug, created_at, updated_at) VALUES (?, ?, ?, ?, ?)",
      org, std::string("Bench"), std::string("bench"), now, now);
  const std::string home = random_id();
  db.execute(
      "INSERT INTO folders (id, organization_id, name, is_home, created_at, updated_at) "
      "VALUES (?, ?, 'Home', 1, ?, ?)",
      home, org, now, now);
  // About twenty projects per client: 2000 projects give 100 clients. Below 20 the division yields
  // 0, and the minimum of one keeps the modulo over clients further down valid.
  const int client_count = std::max(1, project_count / 20);
  std::vector<std::string> clients;
  std::vector<std::string> client_folders;
  for (int i = 0; i < client_count; ++i) {
    const std::string id = random_id();
    const std::string folder = random_id();
    const std::string name = name_of(random, 1, " Studio " + std::to_string(i));
    db.execute(
        "INSERT INTO clients (id, organization_id, name, created_at, updated_at) VALUES (?, ?, ?, "
        "?, ?)",
        id, org, name, now, now);
    db.execute(
        "INSERT INTO folders (id, organization_id, parent_id, name, client_id, created_at, "
        "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
        folder, org, home, name, id, now, now);
    // Both lists grow together, so the same index gives a client and that client's folder.
    clients.push_back(id);
    client_folders.push_back(folder);
    db.execute(
        "INSERT INTO memberships (id, organization_id, email, name, role, client_id, status, "
        "created_at, updated_at) VALUES (?, ?, ?, ?, 'client', ?, 'active', ?, ?)",
        random_id(), org, "client" + std::to_string(i) + "@bench.test", name_of(random, 2, ""), id,
        now, now);
  }
  // Each project has its root folder and two subfolders; files spread over all three.
  std::vector<std::string> folders;
  for (int i = 0; i < project_count; ++i) {
    const std::string id = random_id();
    // Projects go round the clients in turn: with 100 clients, project 205 belongs to client 5 and
    // its root folder goes under that client's folder.
    const std::size_t client = static_cast<std::size_t>(i) % clients.size();
    const std::string name = name_of(random, 2, " " + std::to_string(i));
    db.execute(
        "INSERT INTO projects (id, organization_id, client_id, name, last_activity_at, "
        "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
        id, org, clients[client], name, now, now, now);
    const std::string root = random_id();
    db.execute(
        "INSERT INTO folders (id, organization_id, parent_id, name, project_id, created_at, "
        "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
        root, org, client_folders[client], name, id, now, now);
    // Roots and subfolders share one flat list, so a random index makes each of a project's three
    // folders equally likely to receive a file.
    folders.push_back(root);
    for (const char* sub : {"Work", "Delivered"}) {
      const std::string folder = random_id();
      db.execute(
          "INSERT INTO folders (id, organization_id, parent_id, name, created_at, updated_at) "
          "VALUES (?, ?, ?, ?, ?, ?)",
          folder, org, root, std::string(sub), now, now);
      folders.push_back(folder);
    }
  }
  for (int i = 0; i < file_count; ++i) {
    const std::string id = random_id();
    // One to three words and a random extension, so that names differ in length and many of them
    // share words.
    const std::string name = name_of(random, 1 + static_cast<int>(random() % 3),
                                     kExtensions[random() % kExtensions.size()]);
    db.execute(
        "INSERT INTO files (id, organization_id, folder_id, name, uploaded_by_role, created_at, "
        "updated_at) VALUES (?, ?, ?, ?, 'admin', ?, ?)",
        id, org, folders[random() % folders.size()], name, now, now);
    // The version repeats the file's name. About one in four is a draft and the rest are shared,
    // which gives the client searches both kinds to deal with.
    db.execute(
        "INSERT INTO file_versions (id, file_id, version_number, name, storage_key, "
        "uploader_role, share_status, created_at) VALUES (?, ?, 1, ?, ?, 'admin', ?, ?)",
        random_id(), id, name, random_id(), std::string(random() % 4 == 0 ? "draft" : "shared"),
        now);
  }
  transaction.commit();
  Organization organization;
  organization.id = org;
  organization.slug = "bench";
  // The front client is number 0, the same one that the lookup by email finds in a reused
  // database.
  return {organization, clients.front()};
}

// Reads the first column of the first row, or 0 when the query returns no row.
std::int64_t one_number(db::Connection& db, const std::string& sql) {
  auto& row = db.query(sql);
  return db::first_row(row, [](const db::Statement& r) { return r.integer(0); }).value_or(0);
}

}  // namespace

int main(int argc, char** argv) {
  // Arguments are positional, so giving a DATABASE means giving the four figures before it too.
  const int file_count = argc > 1 ? std::stoi(argv[1]) : 100000;
  const int project_count = argc > 2 ? std::stoi(argv[2]) : 2000;
  const int thread_count = argc > 3 ? std::stoi(argv[3]) : 20;
  const double seconds = argc > 4 ? std::stod(argv[4]) : 10;

  const bool kept_database = argc > 5;
  // The process id keeps benchmarks running at the same time out of each other's temporary folder.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("vellumdesk-search-bench-" + std::to_string(::getpid()));
  const std::filesystem::path file =
      kept_database ? std::filesystem::path(argv[5]) : dir / "bench.db";
  Seeded seeded;
  // The file count and project count have no effect on this branch: the rows are those of the
  // earlier run. Migrating first brings the kept file to the current schema before it is queried.
  if (kept_database && std::filesystem::exists(file)) {
    db::Connection db(file);
    db::migrate(db);
    auto& row = db.query("SELECT id FROM organizations WHERE slug = 'bench'");
    seeded.organization.id =
        db::first_row(row, [](const db::Statement& r) { return r.text(0); }).value_or("");
    seeded.organization.slug = "bench";
    auto& client = db.query("SELECT client_id FROM memberships WHERE email = 'client0@bench.test'");
    seeded.client_id =
        db::first_row(client, [](const db::Statement& r) { return r.text(0); }).value_or("");
    std::printf("Reusing the seeded database %s\n", file.c_str());
  } else {
    // Only the temporary folder is created here, and only that folder is removed at the end.
    if (!kept_database) std::filesystem::create_directories(dir);
    db::Connection db(file);
    db::migrate(db);
    auto start = Steady::now();
    seeded = seed(db, file_count, project_count);
    std::printf("Seeded %d files in %d projects with the index kept by triggers: %.0f ms\n",
                file_count, project_count, ms_since(start));

    // The clock restarts so that the rebuild is timed apart from the seeding.
    start = Steady::now();
    {
      db::Transaction transaction(db);
      // Emptying and refilling share a transaction, so the index is never committed empty. Each
      // entry number becomes the rowid, which ties an indexed name back to its row in search_rows.
      db.execute("DELETE FROM search_names");
      db.execute(
          "INSERT INTO search_names (rowid, name, scope) SELECT entry, name, scope FROM "
          "search_rows");
      transaction.commit();
    }
    std::printf("Index rebuilt from every named row: %.0f ms\n", ms_since(start));
    // FTS5's optimize command merges the index into one compact structure. It runs after the
    // rebuild time is printed and before the size is taken, so it affects the second figure but
    // not the first.
    db.execute_script("INSERT INTO search_names (search_names) VALUES ('optimize')");
    // dbstat has one row per page, so the count is a number of pages. The name patterns also take
    // in the tables FTS5 keeps behind search_names and the automatic indexes of the two helper
    // tables.
    const auto pages = one_number(
        db,
        "SELECT COUNT(*) FROM dbstat WHERE name LIKE 'search_names%' OR name LIKE "
        "'search_entries%' OR name LIKE 'folder_projects%' OR name LIKE "
        "'sqlite_autoindex_search_entries%' OR name LIKE 'sqlite_autoindex_folder_projects%'");
    const auto page_size = one_number(db, "PRAGMA page_size");
    const auto total = one_number(db, "PRAGMA page_count");
    // Pages times page size gives bytes: 2560 pages of 4096 bytes print as 10.0 MiB.
    std::printf("Index size: %.1f MiB of a %.1f MiB database\n",
                static_cast<double>(pages * page_size) / 1048576.0,
                static_cast<double>(total * page_size) / 1048576.0);
  }

  // Typed prefixes of two to six letters, whole words and two-word queries.
  std::vector<std::string> queries;
  for (const auto& word : kWords) {
    for (std::size_t length : {2u, 3u, 4u, 6u}) {
      // The strict comparison keeps a whole word from being added twice: "poster" gives "po",
      // "pos" and "post" here, and its full six letters come from the line after the loop.
      if (length < word.size()) queries.push_back(word.substr(0, length));
    }
    queries.push_back(word);
  }
  // Every third word is paired with the first three letters of its neighbour, as if the second
  // word were still being typed: "brand gui", then "logo cam". The bound on i + 1 keeps the
  // neighbour inside the list.
  for (std::size_t i = 0; i + 1 < kWords.size(); i += 3)
    queries.push_back(kWords[i] + " " + kWords[i + 1].substr(0, 3));

  // One record per search: its wall time, its CPU time and what was searched, to show what makes
  // the tail.
  struct Searched {
    double wall_ms;
    double cpu_ms;
    std::string query;
    bool as_client;
    std::size_t limit;
  };
  std::atomic<bool> stop{false};
  // Sized before any thread starts, so the reference each thread takes to its own list stays
  // valid. No two threads write to the same list, and the lists are read only after the joins, so
  // they need no lock.
  std::vector<std::vector<Searched>> searched(static_cast<std::size_t>(thread_count));
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t) {
    threads.emplace_back([&, t] {
      // Each thread opens its own connection; the one used for seeding or lookups has already gone
      // out of scope.
      db::Connection db(file);
      // Seeding with the thread's number gives each thread its own repeatable sequence of queries,
      // roles and limits.
      std::mt19937 random(static_cast<unsigned>(t));
      Membership admin;
      admin.role = "admin";
      Membership client;
      client.role = "client";
      client.client_id = seeded.client_id;
      auto& out = searched[static_cast<std::size_t>(t)];
      while (!stop) {
        const auto& query = queries[random() % queries.size()];
        // About a quarter of the searches run as the client user and the rest as staff; the limit
        // is 7 or 50 with equal chance.
        const bool as_client = random() % 4 == 0;
        const std::size_t limit = random() % 2 == 0 ? 7 : 50;
        const Membership& membership = as_client ? client : admin;
        const auto start = Steady::now();
        const double cpu_start = thread_cpu_ms();
        const auto hits = openable_hits(db, seeded.organization, membership, query, limit);
        // Braced values are evaluated from left to right, so both times are taken before the query
        // is copied into the record.
        out.push_back({ms_since(start), thread_cpu_ms() - cpu_start, query, as_client, limit});
        // A result longer than asked for breaks the search's contract, and its timing would be
        // worthless, so the whole run ends.
        if (hits.size() > limit) std::abort();
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  // Threads look at the flag between searches, so a search under way at this moment is finished
  // and recorded.
  stop = true;
  for (auto& thread : threads) thread.join();

  std::vector<Searched> all;
  for (const auto& list : searched) all.insert(all.end(), list.begin(), list.end());
  // Collects one figure from each record that passes `keep`, in ascending order, as the percentile
  // lookup below requires.
  const auto sorted = [&](auto value, auto keep) {
    std::vector<double> out;
    for (const auto& s : all) {
      if (keep(s)) out.push_back(value(s));
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto at = [](const std::vector<double>& values, double fraction) {
    if (values.empty()) return 0.0;
    // Takes the value at that fraction of the sorted list: with 10 values, 0.5 picks index 5, the
    // sixth smallest. The minimum keeps a fraction of 1.0 on the last element.
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size()));
    return values[std::min(values.size() - 1, index)];
  };
  const auto wall =
      sorted([](const Searched& s) { return s.wall_ms; }, [](const Searched&) { return true; });
  std::printf("%zu searches from %d threads in %.0f s (%.0f/s)\n", wall.size(), thread_count,
              seconds, static_cast<double>(wall.size()) / seconds);
  std::printf("Latency: p50 %.1f ms, p90 %.1f ms, p99 %.1f ms, max %.1f ms\n", at(wall, 0.5),
              at(wall, 0.9), at(wall, 0.99), wall.empty() ? 0.0 : wall.back());
  const auto cpu_of = [](const Searched& s) { return s.cpu_ms; };
  struct Group {
    const char* label;
    // A plain function pointer is enough because the filters capture nothing.
    bool (*keep)(const Searched&);
  };
  for (const Group group : {Group{"every search", [](const Searched&) { return true; }},
                            Group{"staff", [](const Searched& s) { return !s.as_client; }},
                            Group{"client users", [](const Searched& s) { return s.as_client; }}}) {
    const auto cpu = sorted(cpu_of, group.keep);
    std::printf("CPU per search, %s: p50 %.2f ms, p99 %.2f ms\n", group.label, at(cpu, 0.5),
                at(cpu, 0.99));
  }
  // Reordering the records is harmless now, as the percentiles were computed from copies.
  std::sort(all.begin(), all.end(),
            [](const Searched& a, const Searched& b) { return a.cpu_ms > b.cpu_ms; });
  std::printf("Costliest searches (CPU):\n");
  for (std::size_t i = 0; i < std::min<std::size_t>(all.size(), 8); ++i) {
    const auto& c = all[i];
    std::printf("  %7.2f ms  \"%s\" as %s, limit %zu\n", c.cpu_ms, c.query.c_str(),
                c.as_client ? "client" : "staff", c.limit);
  }
  if (!kept_database) std::filesystem::remove_all(dir);
  return 0;
}
