/*
 * Assembles the server from its options and owns the parts while it runs. The constructor works in
 * order of dependency: data directory, certificate, database and storage, migration and seeding,
 * then the bound port, and after that the application, whose configuration needs the port. Two
 * background threads share the database and storage with the request handlers: one removes expired
 * uploads, the other runs document checks. serve() and stop() pass straight to the HTTP server.
 */
#include "runtime/portal_server.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "app/application.h"
#include "app/context.h"
#include "app/rules/name_rules.h"
#include "core/crypto.h"
#include "db/schema.h"
#include "http/http_server.h"
#include "object_storage/storage.h"
#include "object_storage/upload_cleanup.h"
#include "runtime/job_worker.h"
#include "runtime/periodic_task.h"
#include "seed/demo.h"
#include "seed/demo_files.h"
#include "store/custom_domains.h"
#include "store/preflight_checks.h"
#include "store/sessions.h"

namespace vellumdesk {
namespace {

namespace fs = std::filesystem;

// Request handlers run on these (see http::ServerLimits); each may hold one database connection.
constexpr std::size_t kIoThreads = 4;
// With the 4 I/O threads this makes 12 threads, and so 24 database connections below.
constexpr std::size_t kWorkerThreads = 8;
// Room for a handler that needs a second connection while holding one.
constexpr std::size_t kDatabaseConnections = 2 * (kIoThreads + kWorkerThreads);

// The key of the emailed codes' hashes lives beside the database, readable only by the server.
std::string load_or_create_secret(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (in) {
    std::ostringstream buffer;
    buffer << in.rdbuf();
    std::string secret = std::move(buffer).str();
    // A missing file or a shorter key falls through to a new random one, which replaces the old
    // content; anything made with the old key no longer matches.
    if (secret.size() >= 32) return secret;
  }
  std::string secret = random_bytes(32);
  // The mode given here applies only when open() creates the file; the fchmod() below also narrows
  // one that was there before.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || ::write(fd, secret.data(), secret.size()) != static_cast<ssize_t>(secret.size())) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("cannot write " + file.string());
  }
  ::fchmod(fd, 0600);
  ::close(fd);
  return secret;
}

}  // namespace

// Members are destroyed in reverse order, so a later one may refer to an earlier one: the cleanup
// task has joined its thread before the storage and database go.
struct PortalServer::Impl {
  ServerOptions options;
  std::optional<tls::LocalCertificate> certificate;
  std::unique_ptr<db::Database> database;
  std::unique_ptr<storage::Storage> storage;
  std::unique_ptr<AppContext> context;
  std::unique_ptr<Application> application;
  std::unique_ptr<http::HttpServer> http;
  std::unique_ptr<PeriodicTask> upload_cleanup;
  preflight::Spellers spellers;  // used by the checker's thread only
  std::unique_ptr<JobWorker> preflight_checker;
  std::mutex host_certificates_mutex;
  // The port really bound, which differs from the one asked for when that was 0.
  int port = 0;

  // In local mode a verified custom domain is served with a certificate from the local
  // authority; the name comes from the client, so only a domain verified in the database gets one.
  std::optional<http::TlsFiles> certificate_for_custom_host(std::string host) {
    // Host names ignore case, so the client's spelling is folded before it is compared, looked up
    // and put into a certificate.
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (is_within_domain(host, context->hosts.cookie_domain())) return std::nullopt;
    {
      // The scope gives up the connection before the mutex is taken, so threads waiting for a
      // certificate don't hold one.
      auto db = database->acquire();
      if (!custom_domains::organization_serving(*db, host)) return std::nullopt;
    }
    // One thread at a time, or two first connections to the same host could create its certificate
    // files at once.
    const std::lock_guard lock(host_certificates_mutex);
    const auto issued = tls::ensure_host_certificate(*certificate, host);
    if (!issued) return std::nullopt;
    return http::TlsFiles{issued->cert_file, issued->key_file};
  }
};

PortalServer::PortalServer(ServerOptions options) : impl_(std::make_unique<Impl>()) {
  auto& self = *impl_;
  self.options = std::move(options);
  auto& opts = self.options;
  if (opts.data_dir.empty()) throw std::runtime_error("no data directory given (--data DIR)");
  std::optional<dns::ServerAddress> dns_server;
  if (!opts.dns_server.empty()) {
    dns_server = dns::parse_server_address(opts.dns_server);
    if (!dns_server)
      throw std::runtime_error("--dns-server wants HOST[:PORT], got " + opts.dns_server);
  }
  fs::create_directories(opts.data_dir);
  // Applied even to a directory that already existed, because the keys and the database live in
  // it.
  fs::permissions(opts.data_dir, fs::perms::owner_all, fs::perm_options::replace);

  // The certificate needs the host without its port: "portal.test:9000" gives "portal.test".
  // Without a colon, find() returns npos and the domain stays whole.
  std::string domain_host = opts.portal_domain.empty()
                                ? "vellumdesk.localhost"
                                : opts.portal_domain.substr(0, opts.portal_domain.find(':'));
  std::optional<http::TlsFiles> tls;
  // A certificate from the options takes precedence in local mode too. With neither kind, `tls`
  // stays empty.
  if (opts.local && !opts.tls_cert) {
    self.certificate = tls::ensure_local_certificate(opts.data_dir / "tls", domain_host);
    tls = http::TlsFiles{self.certificate->cert_file, self.certificate->key_file};
  } else if (opts.tls_cert && opts.tls_key) {
    tls = http::TlsFiles{*opts.tls_cert, *opts.tls_key};
  }

  self.database =
      std::make_unique<db::Database>(opts.data_dir / "vellumdesk.db", kDatabaseConnections);
  // Storage addresses are signed with a key of their own, never shown to anyone.
  self.storage = std::make_unique<storage::Storage>(
      opts.data_dir / "storage", load_or_create_secret(opts.data_dir / "storage-url.key"));
  {
    auto db = self.database->acquire();
    // Migration comes first, since the calls after it rely on the current tables.
    db::migrate(*db);
    sessions::remove_expired(*db, opts.clock());
    // The checker's thread doesn't exist yet, so this can't fail a check that this process has
    // started.
    preflight_checks::fail_unfinished(*db, opts.clock());
    if (opts.seed_demo) {
      seed::add_demo_data(*db, opts.clock());
      // The files come after the people and organisations, which add_demo_files looks up.
      if (!opts.samples_dir.empty()) {
        seed::add_demo_files(*db, self.storage->blobs, opts.samples_dir, opts.clock());
      }
    }
  }

  // The application is still null here. The handlers look it up at each call, and it is set before
  // the constructor returns and serve() can be called.
  http::ServerHandlers handlers{
      .handle = [this](http::Request& request) { return impl_->application->handle(request); },
      .transport_error =
          [this](http::Request& request, int status) {
            return impl_->application->transport_error(request, status);
          },
      .plan_body = [this](http::Request& head) { return impl_->application->plan_body(head); },
  };
  self.http = std::make_unique<http::HttpServer>(
      std::move(handlers), tls,
      http::ServerLimits{.max_body_bytes = 1024 * 1024,
                         .max_connections_per_address = opts.max_connections_per_address,
                         .io_threads = kIoThreads,
                         .worker_threads = kWorkerThreads});
  // Binding comes before the configuration because port 0 lets the system choose: if it picks
  // 50123 and no domain is given, the portal domain becomes "vellumdesk.localhost:50123".
  self.port = self.http->bind(opts.listen_host, opts.listen_port);

  AppConfig config;
  config.portal_domain = opts.portal_domain.empty() ? domain_host + ":" + std::to_string(self.port)
                                                    : opts.portal_domain;
  config.secure = self.http->secure();
  config.local = opts.local;
  config.listen_port = self.port;
  config.web_dir = opts.web_dir;
  config.release_dir = opts.release_dir;
  config.extra_trusted_origins = opts.trusted_origins;
  config.dns_server = dns_server;
  self.context = std::make_unique<AppContext>(config, *self.database, opts.clock,
                                              load_or_create_secret(opts.data_dir / "secret.key"),
                                              *self.storage);
  self.application = std::make_unique<Application>(*self.context);
  // certificate_for_custom_host dereferences the local certificate, so it is installed only when
  // there is one.
  if (self.certificate) {
    self.http->set_certificate_for_host(
        [this](const std::string& host) { return impl_->certificate_for_custom_host(host); });
  }
  self.upload_cleanup = std::make_unique<PeriodicTask>(opts.upload_cleanup_interval, [this] {
    auto db = impl_->database->acquire();
    storage::remove_expired_uploads(*db, impl_->storage->blobs, impl_->options.clock());
  });
  // Checks queued before a restart are picked up by the poll.
  self.preflight_checker = std::make_unique<JobWorker>(
      [this](const std::atomic<bool>& stopping) {
        auto& impl = *impl_;
        return run_next_preflight(*impl.database, impl.storage->blobs, impl.spellers,
                                  impl.options.clock, impl.options.preflight_limits, stopping);
      },
      std::chrono::seconds(5));
  // The callback holds a plain pointer, so it may be called only while the checker exists.
  self.context->wake_preflight = [worker = self.preflight_checker.get()] { worker->wake(); };
}

PortalServer::~PortalServer() {
  stop();
  // The checker goes before the database and storage it works on.
  impl_->preflight_checker.reset();
}

void PortalServer::serve() { impl_->http->serve(); }
void PortalServer::stop() {
  if (impl_->http) impl_->http->stop();
}
int PortalServer::port() const { return impl_->port; }
bool PortalServer::secure() const { return impl_->http->secure(); }
const std::string& PortalServer::portal_domain() const {
  return impl_->context->config.portal_domain;
}
const std::optional<tls::LocalCertificate>& PortalServer::local_certificate() const {
  return impl_->certificate;
}

}  // namespace vellumdesk
