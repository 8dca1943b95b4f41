#pragma once

namespace orv {

// Keeps memory the program frees for its own reuse instead of handing it back to the system at once.
// Opening a document and every refresh of the sheet build and drop many tables; returned memory would
// have to be faulted in again page by page on the next one. Called once at start-up, before any
// document is loaded.
void keepFreedHeap();

} // namespace orv
