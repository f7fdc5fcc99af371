/*
 * Makes the updater's requests with a fresh libcurl handle per call. Both request methods share
 * one set of options and one function that runs the transfer; they differ in where the body goes:
 * a string with a fixed cap, or a file with the caller's cap. An HTTP error status still counts as
 * an answer, left for the caller to judge; a refusal means that the transfer or the file failed.
 */
#include "curl_transport.hpp"

#include <curl/curl.h>

#include <cstdio>
#include <memory>

#include "app_identity.hpp"

namespace vellumdesk::linux_shell {

namespace {

// 1 << 20 is 1,048,576 bytes, the most that a fetched body may hold in memory.
constexpr std::size_t kManifestLimit = 1 << 20;

struct LimitedFile {
  FILE* file;
  std::uint64_t max_bytes;
  std::uint64_t written;
  // Tells a body over the limit from a failed disk write, since libcurl reports both as a write
  // error.
  bool exceeded;
};

// Owns the handle together with the header list, which libcurl does not copy and which must
// therefore last until the transfer ends.
struct Easy {
  CURL* handle = curl_easy_init();
  curl_slist* headers = nullptr;
  ~Easy() {
    curl_slist_free_all(headers);
    if (handle) curl_easy_cleanup(handle);
  }
};

void configure(Easy& easy, const std::string& url, const std::string& ca_file) {
  CURL* curl = easy.handle;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // Keeps libcurl from using signals for timeouts, which would be unsafe in a process with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
  // Give up on a stalled transfer: under 1 KB/s for a minute.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1024L);
  // There is no limit on the total time, so a slow but steady download may go on.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
  // A local string is enough here because libcurl copies string options.
  const std::string agent =
      std::string(AppIdentity::package) + "/" + std::string(application_version());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
  if (!ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file.c_str());
}

// The answer's status, or why no answer arrived; `code` receives libcurl's own result.
[[nodiscard]] Outcome<HttpAnswer> perform(Easy& easy, char* error_buffer, CURLcode& code) {
  code = curl_easy_perform(easy.handle);
  // The buffer holds the more detailed text; when it is empty, the general text for the code
  // stands in.
  if (code != CURLE_OK) return refuse(error_buffer[0] ? error_buffer : curl_easy_strerror(code));
  HttpAnswer answer;
  curl_easy_getinfo(easy.handle, CURLINFO_RESPONSE_CODE, &answer.status);
  return answer;
}

}  // namespace

CurlTransport::CurlTransport(std::string ca_file) : ca_file_(std::move(ca_file)) {
  // The static makes the global setup run once per process, however many transports are created.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
}

Outcome<HttpAnswer> CurlTransport::fetch(const std::string& url) {
  Easy easy;
  if (!easy.handle) return refuse("cannot start a request");
  configure(easy, url, ca_file_);
  easy.headers = curl_slist_append(nullptr, "Accept: application/json");
  curl_easy_setopt(easy.handle, CURLOPT_HTTPHEADER, easy.headers);
  std::string body;
  curl_easy_setopt(easy.handle, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(
      easy.handle, CURLOPT_WRITEFUNCTION,
      +[](char* data, size_t size, size_t count, void* target) -> size_t {
        auto* text = static_cast<std::string*>(target);
        // A chunk that would pass the cap is refused whole: with 1,048,000 bytes held, 1,000 more
        // would make 1,049,000.
        if (text->size() + size * count > kManifestLimit) return 0;  // ends the transfer
        text->append(data, size * count);
        return size * count;
      });
  char error_buffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(easy.handle, CURLOPT_ERRORBUFFER, error_buffer);
  CURLcode code = CURLE_OK;
  Outcome<HttpAnswer> answer = perform(easy, error_buffer, code);
  // A partial body from a failed transfer is dropped.
  if (answer) answer->body = std::move(body);
  return answer;
}

Outcome<HttpAnswer> CurlTransport::download(const std::string& url,
                                            const std::filesystem::path& file,
                                            std::uint64_t max_bytes) {
  Easy easy;
  if (!easy.handle) return refuse("cannot start a request");
  std::unique_ptr<FILE, decltype(&std::fclose)> out(std::fopen(file.c_str(), "wb"), &std::fclose);
  if (!out) return refuse("cannot write " + file.string());
  configure(easy, url, ca_file_);
  curl_easy_setopt(easy.handle, CURLOPT_FAILONERROR, 0L);
  // A length announced beyond the limit is refused before the body; a body that runs past
  // it (no length, or a false one) is cut off by the writer.
  curl_easy_setopt(easy.handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_bytes));
  LimitedFile target{out.get(), max_bytes, 0, false};
  curl_easy_setopt(easy.handle, CURLOPT_WRITEDATA, &target);
  curl_easy_setopt(
      easy.handle, CURLOPT_WRITEFUNCTION,
      +[](char* data, size_t size, size_t count, void* pointer) -> size_t {
        auto* limited = static_cast<LimitedFile*>(pointer);
        const std::uint64_t length = static_cast<std::uint64_t>(size) * count;
        // With a limit of 1000 and 900 written, a chunk of 100 still fits, while one of 200 is
        // refused without writing any of it.
        if (limited->written + length > limited->max_bytes) {
          limited->exceeded = true;
          return 0;  // ends the transfer
        }
        limited->written += length;
        return std::fwrite(data, 1, length, limited->file);
      });
  char error_buffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(easy.handle, CURLOPT_ERRORBUFFER, error_buffer);
  CURLcode code = CURLE_OK;
  Outcome<HttpAnswer> answer = perform(easy, error_buffer, code);
  // The code covers a length announced too large, the flag a body that ran over; both get a
  // message naming the limit.
  if (code == CURLE_FILESIZE_EXCEEDED || target.exceeded) {
    answer = refuse("the update download is larger than " + std::to_string(max_bytes) + " bytes");
  }
  // Buffered bytes may first meet a full disk here, so success is not reported before the flush.
  // An earlier refusal keeps its own message.
  if (std::fflush(out.get()) != 0 && answer) answer = refuse("cannot write " + file.string());
  return answer;
}

}  // namespace vellumdesk::linux_shell
