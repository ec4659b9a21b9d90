#include <cctype>
#include <utility>

#include "engine/net/HttpGet.h"

namespace hr::net {
namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i >= text.size()) return false;
    // Only the text is folded, so the prefix must be lower case; the cast keeps negative char
    // values out of tolower.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsHttpUrl(const std::string& url) { return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://"); }

HttpResult Failed(HttpFailure failure, std::string error, long status) {
  HttpResult r;
  r.failure = failure;
  r.status = status;
  r.error = std::move(error);
  return r;
}

}  // namespace hr::net
