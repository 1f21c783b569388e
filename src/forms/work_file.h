// The temporary work file of temporary storage: the copies of multi-copy forms not in memory.
#pragma once

namespace de91 {

extern char tempname[40];
extern int tempfl;  // its handle, -1 when none is open
inline constexpr const char* lit_temp = "TEMP!";
inline constexpr const char* lit_tempext = ".S91";
// Starts the work file afresh for a new return (choice '1') or a recalled one, checking the work
// drive has room for it; 1, or 0 with the message shown.
int opentempfl(int choice);
// The work file's first name in the work directory; the name a session takes is settled when its
// first return starts.
void name_tempfl();
// Opens the work file by its name for the method that keeps it open, creating it when missing
// (and taking a name first where the session has none); the handle, -1 on failure.
int reopen_tempfl();
// Moves the open work file to the work directory that was just set.
void move_tempfile();
// Closes and removes this session's work file and lets go of its name.
void close_tempfl();

}  // namespace de91
