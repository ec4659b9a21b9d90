// Synchronous HTTP GET of a small text document over libcurl.
// Only http:// and https:// addresses are fetched (redirects included); anything else is refused
// before a connection is made. Time-outs and a body cap keep a bad server from stalling or
// flooding the caller, which blocks until the fetch ends.
#pragma once

#include <cstddef>
#include <string>

namespace hr::net {

enum class HttpFailure {
  None,       ///< 2xx answer, body complete.
  Refused,    ///< Not an http(s) address, or a redirect to another scheme.
  Connect,    ///< Host not found or connection refused.
  Timeout,    ///< Connect or total time-out reached.
  Status,     ///< The server answered with a non-2xx status.
  TooLarge,   ///< The body is larger than the cap.
  Redirects,  ///< More redirects than allowed.
  Other,      ///< Any other transfer error.
};

struct HttpOptions {
  /// Milliseconds allowed to establish the connection. [> 0]
  long connectTimeoutMs = 3000;
  /// Milliseconds allowed for the whole transfer, connection included. [> 0]
  long totalTimeoutMs = 5000;
  /// Largest accepted body in bytes; a larger one fails the fetch.
  std::size_t maxBodyBytes = std::size_t{1} << 20;
  /// Redirects followed before the fetch fails. [>= 0]
  long maxRedirects = 5;
};

struct HttpResult {
  HttpFailure failure = HttpFailure::Other;
  /// HTTP status of the last answer, 0 when none arrived.
  long status = 0;
  /// The body; empty unless the fetch succeeded.
  std::string body;
  /// One line saying what went wrong; empty on success.
  std::string error;

  [[nodiscard]] bool ok() const { return failure == HttpFailure::None; }
};

/// True for an address whose scheme is http or https (letter case ignored).
[[nodiscard]] bool IsHttpUrl(const std::string& url);

/// A result that carries only a failure, its line and the status seen (0 when none).
[[nodiscard]] HttpResult Failed(HttpFailure failure, std::string error, long status = 0);

/// Fetches `url`. Never throws; every failure is described in the result.
[[nodiscard]] HttpResult HttpGet(const std::string& url, const HttpOptions& options = {});

}  // namespace hr::net
