// The runner's PATHs: `scene`, `frame`, `time`, `unscaledTime`, `timeScale`, `targetFrameRate`,
// `log`, `analytics`, `prefs.KEY`, `object.NAME...`, `TYPE.FIELD...` and the roots that other
// modules register (engine/inspect/Automation.h). Reading a path that leads nowhere gives null
// and a reason; setting one is an error.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/inspect/Fields.h"

namespace hr::app {

struct PathValue {
  Json value;
  /// Why the path led nowhere (value is then null, or false for `object.NAME.active`).
  std::string reason;
  bool found() const { return reason.empty(); }
};

/// The segments of a path, or a reason for a malformed one (empty segment, missing name).
std::vector<std::string> SplitPath(std::string_view path, std::string& error);

class Paths {
 public:
  PathValue Get(std::string_view path) const;
  /// An error text, empty on success.
  std::string Set(std::string_view path, const Json& value) const;
  /// The inspectable that `TYPE.FIELD` paths reach for TYPE: the shared record, the registered
  /// instance, else the first component of TYPE on an active object.
  Inspectable* InstanceOf(std::string_view type, std::string& reason) const;
  /// The inspectable a path ends on (`TYPE`, `TYPE.FIELD...`, `object.NAME[.TYPE...]`), for
  /// `call`; null with a reason when it ends on a plain value or nothing.
  Inspectable* TargetOf(std::string_view path, std::string& reason) const;
  /// The whole state, for `dump` without a path.
  Json DumpAll() const;
  /// The progression events sent in this run, as `status:name[:name2]`.
  static Json Analytics();
};

}  // namespace hr::app
