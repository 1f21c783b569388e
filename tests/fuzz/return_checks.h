// What must hold of the return in memory whatever a reader was given.
#pragma once

namespace de91::fuzz {

// Every type's copies run 1 ... inuse from firstcpy to lastcpy, each instance's parent comes
// before it, and nothing points past ctr5; an empty table holds no forms at all.
bool return_consistent();

}  // namespace de91::fuzz
