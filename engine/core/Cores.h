#pragma once

namespace hr {

/// The cores this process may run on (its CPU affinity, as `taskset` sets it), at least 1: a run
/// pinned to two cores of fifteen sizes its threads and processes for two.
int UsableCores();

}  // namespace hr
