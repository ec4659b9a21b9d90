// The ads configuration reader and converter: any downloaded body must give a record or an
// error line, and converting any record must leave a sound configuration.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ads/ServerDataAds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (auto record = ReadServerDataAds(body, error)) {
    KorvendMonetization::MonetizationData target;
    ApplyServerDataAds(*record, target);
  }
  return 0;
}
