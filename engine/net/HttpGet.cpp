/*
 * Fetches one address with a blocking libcurl transfer and turns the outcome into an HttpResult.
 * HttpGet refuses other schemes, sets curl up once per process and runs the transfer on a handle
 * of its own. Curl passes the body in chunks to Write, which gathers them in a Sink on HttpGet's
 * stack. The Sink's overflow flag later tells a body over the cap from other write failures.
 */
#include "engine/net/HttpGet.h"

#include <curl/curl.h>

#include <mutex>

namespace hr::net {
namespace {

// curl_global_init is not thread-safe; run it once for the process.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Owns one easy handle and frees it on each return path of HttpGet; copying is deleted because two
// owners would clean it up twice. get() is null when curl could not create a handle.
class CurlHandle {
 public:
  CurlHandle() : handle_(curl_easy_init()) {}
  ~CurlHandle() {
    if (handle_ != nullptr) curl_easy_cleanup(handle_);
  }
  CurlHandle(const CurlHandle&) = delete;
  CurlHandle& operator=(const CurlHandle&) = delete;
  CURL* get() const { return handle_; }

 private:
  CURL* handle_;
};

struct Sink {
  std::string body;
  std::size_t cap = 0;
  bool overflow = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  // The body never grows past cap, so the subtraction cannot wrap, whereas adding n to the size
  // could. With cap 10 and 8 bytes held, a chunk of 3 exceeds the 2 left and none of it is kept.
  if (n > sink->cap - sink->body.size()) {
    sink->overflow = true;
    return 0;  // makes curl stop with CURLE_WRITE_ERROR
  }
  sink->body.append(data, n);
  return n;
}

}  // namespace

HttpResult HttpGet(const std::string& url, const HttpOptions& options) {
  // Checked here as well as by curl: curl would guess a scheme for a bare host name.
  if (!IsHttpUrl(url)) {
    return Failed(HttpFailure::Refused, "net: refused '" + url + "': only http and https addresses are fetched");
  }
  GlobalInit();
  CurlHandle curl;
  if (curl.get() == nullptr) return Failed(HttpFailure::Other, "net: could not create a transfer handle");
  CURL* h = curl.get();

  Sink sink;
  sink.cap = options.maxBodyBytes;
  char errorBuffer[CURL_ERROR_SIZE] = {0};

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // IsHttpUrl saw only the first address; this keeps a redirect from leading to another scheme.
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, options.maxRedirects);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
  // Signals are process-wide; time-outs must not rely on them.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // Ends the transfer early when the server declares too long a body; Write covers answers whose
  // length is not announced.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Write);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "hornrush");

  const CURLcode code = curl_easy_perform(h);
  long status = 0;
  // Read before the error check so that failures carry the status too, for example 200 with a body
  // over the cap; it stays 0 when no answer came.
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  const std::string detail = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);

  if (code != CURLE_OK) {
    if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED) {
      return Failed(HttpFailure::TooLarge,
                    "net: '" + url + "': body larger than " + std::to_string(options.maxBodyBytes) + " bytes", status);
    }
    switch (code) {
      case CURLE_UNSUPPORTED_PROTOCOL: {
        // After a redirect the effective address is the refused one: say where the server pointed.
        long redirects = 0;
        char* target = nullptr;
        curl_easy_getinfo(h, CURLINFO_REDIRECT_COUNT, &redirects);
        curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &target);
        if (redirects > 0 && target != nullptr)
          return Failed(HttpFailure::Refused,
                        "net: refused the redirect from '" + url + "' to '" + target +
                            "': only http and https addresses are fetched",
                        status);
        return Failed(HttpFailure::Refused, "net: refused '" + url + "': " + detail, status);
      }
      case CURLE_OPERATION_TIMEDOUT: return Failed(HttpFailure::Timeout, "net: '" + url + "': " + detail, status);
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_CONNECT: return Failed(HttpFailure::Connect, "net: '" + url + "': " + detail, status);
      case CURLE_TOO_MANY_REDIRECTS: return Failed(HttpFailure::Redirects, "net: '" + url + "': " + detail, status);
      default: return Failed(HttpFailure::Other, "net: '" + url + "': " + detail, status);
    }
  }
  // Curl counts a 404 as a completed transfer, since CURLOPT_FAILONERROR is not set, so the status
  // is checked here.
  if (status < 200 || status > 299) {
    return Failed(HttpFailure::Status, "net: '" + url + "': status " + std::to_string(status), status);
  }
  HttpResult ok;
  ok.failure = HttpFailure::None;
  ok.status = status;
  ok.body = std::move(sink.body);
  return ok;
}

}  // namespace hr::net
