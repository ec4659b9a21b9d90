// Where files written to the data directory become lasting. On the desktop they already are once
// written and synced. In the browser the data directory lives in memory and is copied to the
// page's IndexedDB after every change (the page's shell queues the copies, one at a time; each
// copy is one IndexedDB transaction, so a reload mid-save keeps the old files or the new ones).
#pragma once

namespace hr {

/// Called after a file in the data directory has been replaced.
void PersistDataFiles();

}  // namespace hr
