// The progress-record and analytics-flags readers: any stored text must read as empty, parsed or
// unparsable, and whatever a parsed text puts in the live records must write out and read back
// unchanged, without a problem line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/SaveCodec.h"

namespace {
void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Reads a text into a fresh record of type R, then writes that record out and reads it back: the
// second read must be clean and give the same record.
template <class R>
void RoundTrip(const std::string& text) {
  R shape;
  const auto r = savecodec::Read(text, shape);
  // Every failure says why; a clean read has nothing to say.
  Check(r.status != savecodec::ReadStatus::Unparsable || !r.problems.empty());
  Check(r.status != savecodec::ReadStatus::Empty || r.problems.empty());
  if (r.status != savecodec::ReadStatus::Parsed) return;
  R live;
  savecodec::Apply(r.value, live);
  const auto again = savecodec::Read(savecodec::Write(live), shape);
  Check(again.status == savecodec::ReadStatus::Parsed && again.problems.empty());
  R back;
  savecodec::Apply(again.value, back);
  Check(hr::InspectToJson(back) == hr::InspectToJson(live));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  RoundTrip<GameData>(text);
  RoundTrip<GA>(text);
  return 0;
}
