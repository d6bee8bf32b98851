#pragma once
// The data folder's files outlive the run on their own everywhere but in a browser, where the
// folder lives in memory and is copied to the browser's storage (IndexedDB) by the page.

namespace ew {

// Call after each committed change to a file of the data folder (a settings write, a rewritten
// file): in a browser it asks the page to copy the folder to storage; elsewhere it does nothing.
void note_saved_change();

}  // namespace ew
