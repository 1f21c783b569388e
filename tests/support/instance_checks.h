// The invariants of the instance table and of the per-type bookkeeping of the return in memory.
#pragma once

#include <string>

namespace de91::test {

// How far the link bytes of the parents are checked: every parent (copies of multi-copy types
// are loaded from the work file to read theirs), only the parents whose values are in memory
// (changes nothing, so it may run between two keys of the program), or not at all.
enum class LinkCheck { all, in_memory, none };

// The first broken invariant, in words; empty when the table is sound.
std::string instance_table_fault(LinkCheck links = LinkCheck::all);

}  // namespace de91::test
