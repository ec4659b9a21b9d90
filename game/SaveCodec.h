// The JSON texts of the two shared records, as the save store writes and reads them: one object
// without whitespace, the record's members in the order its Fields() lists them. Reading is
// lenient about what it does not know and strict about what it does: a member of the wrong type,
// or a number outside the 32-bit range, counts as missing and is reported. Both directions walk
// the record's own field list, so a member added to a record is saved without further code.
#pragma once
#include <string>
#include <vector>

#include "engine/inspect/Fields.h"
#include "game/GameData.h"

namespace savecodec {

/// The record's text. Members are true/false, 32-bit whole numbers or lists of records.
std::string Write(hr::Inspectable& record);
inline std::string WriteGameData(GameData& record) { return Write(record); }
inline std::string WriteGA(GA& record) { return Write(record); }

enum class ReadStatus {
  Empty,      // nothing saved (empty or blank text)
  Parsed,     // a JSON object; members copied as far as they go
  Unparsable  // not a JSON object at all: nothing may be copied
};

struct ReadResult {
  ReadStatus status = ReadStatus::Empty;
  /// What a parsed text says, member by member: counters at 0 and flags at false where the text
  /// has no usable value, a list only where the text holds one.
  hr::Json value = hr::Json::object();
  /// One line per member that counted as missing because of its value, or the parse error.
  std::vector<std::string> problems;
};

/// Reads a text against the members of `shape` (a record of the type saved; its values are not
/// used, but its lists must hold at least one entry to show what an entry holds).
ReadResult Read(const std::string& text, hr::Inspectable& shape);
ReadResult ReadGameData(const std::string& text);
ReadResult ReadGA(const std::string& text);

/// Copies a parsed text into the live record; the live lists keep their length.
void Apply(const hr::Json& parsed, hr::Inspectable& live);

}  // namespace savecodec
