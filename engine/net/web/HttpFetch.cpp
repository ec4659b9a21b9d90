// HttpGet in the browser: the page's fetch with the same limits as the desktop's libcurl (only
// http and https, the whole transfer within the total time-out, the body capped). The caller
// blocks as on the desktop; the page keeps running meanwhile (the build unwinds to the browser).
#include <emscripten.h>

#include <cstdlib>

#include "engine/net/HttpGet.h"

namespace hr::net {
namespace {

enum FetchOutcome { kOk = 0, kConnect = 1, kTimeout = 2, kStatus = 3, kTooLarge = 4, kOther = 5 };

// Returns a FetchOutcome; the body (malloc'ed, the caller frees it) only with kOk.
// JavaScript, not C++: kept from the layout tool, which would break its arrows and literals.
// clang-format off
EM_ASYNC_JS(int, hr_fetch, (const char* url, int totalMs, double maxBytes, int* status, char** body, int* bodyLength), {
  const controller = new AbortController();
  let timedOut = false;
  const timer = setTimeout(() => { timedOut = true; controller.abort(); }, totalMs);
  let outcome = 5;
  let bytes = null;
  try {
    const answer = await fetch(UTF8ToString(url), {signal: controller.signal, cache: 'no-store', redirect: 'follow'});
    HEAP32[status >> 2] = answer.status;
    if (!answer.ok) {
      outcome = 3;
    } else {
      const reader = answer.body.getReader();
      const parts = [];
      let length = 0;
      outcome = 0;
      for (;;) {
        const part = await reader.read();
        if (part.done) break;
        length += part.value.length;
        if (length > maxBytes) { outcome = 4; controller.abort(); break; }
        parts.push(part.value);
      }
      if (outcome == 0) {
        bytes = new Uint8Array(length);
        let at = 0;
        for (const p of parts) { bytes.set(p, at); at += p.length; }
      }
    }
  } catch (e) {
    outcome = timedOut ? 2 : 1;
  }
  clearTimeout(timer);
  if (bytes) {
    const p = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, p);
    HEAP32[body >> 2] = p;
    HEAP32[bodyLength >> 2] = bytes.length;
  }
  return outcome;
});
// clang-format on

}  // namespace

HttpResult HttpGet(const std::string& url, const HttpOptions& options) {
  if (!IsHttpUrl(url)) {
    return Failed(HttpFailure::Refused, "net: refused '" + url + "': only http and https addresses are fetched");
  }
  // The browser does not tell connecting from the rest; the total time-out bounds both.
  const long totalMs = options.totalTimeoutMs > 0 ? options.totalTimeoutMs : 1;
  int status = 0;
  char* body = nullptr;
  int length = 0;
  const int outcome = hr_fetch(url.c_str(), static_cast<int>(totalMs), static_cast<double>(options.maxBodyBytes),
                               &status, &body, &length);
  switch (outcome) {
    case kOk: {
      HttpResult ok;
      ok.failure = HttpFailure::None;
      ok.status = status;
      ok.body.assign(body, static_cast<std::size_t>(length));
      std::free(body);
      return ok;
    }
    case kConnect:
      return Failed(HttpFailure::Connect,
                    "net: '" + url + "': the request failed (network, address or refused by the page's rules)");
    case kTimeout:
      return Failed(HttpFailure::Timeout,
                    "net: '" + url + "': no complete answer within " + std::to_string(totalMs) + " ms", status);
    case kStatus: return Failed(HttpFailure::Status, "net: '" + url + "': status " + std::to_string(status), status);
    case kTooLarge:
      return Failed(HttpFailure::TooLarge,
                    "net: '" + url + "': body larger than " + std::to_string(options.maxBodyBytes) + " bytes", status);
    default: return Failed(HttpFailure::Other, "net: '" + url + "': the transfer failed", status);
  }
}

}  // namespace hr::net
