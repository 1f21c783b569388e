// The federal link: priming a state return from a federal return file and running the federal
// program.
#pragma once

namespace de91 {

inline constexpr const char* lit_fedprog = "KORVU.EXE";

void goto_fed();
// Writes the options and starts the federal program in place of this one; returns only when the
// start failed (the message has been shown).
void link_fed();

}  // namespace de91
