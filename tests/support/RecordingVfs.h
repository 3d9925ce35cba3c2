#pragma once

// The engine's file layer as a power cut sees it: a SQLite VFS that hands
// every call to the real one (the platform's default) and reports to the
// active Recorder what the database and its journals are given: creation,
// writes, cuts, syncs, the folder sync the real layer makes after a new
// journal's first sync, deletion (with the folder sync asked for).
//
// Registered as the default VFS of the process, so that every database the
// embedded engine opens (sqlite3_open_v2 with no VFS named) goes through it;
// the program itself has no seam for it. With no recorder active it only
// forwards.

namespace fyear::test::crash {

// Registers the recording layer as the default, once per process.
void registerRecordingVfs();

} // namespace fyear::test::crash
