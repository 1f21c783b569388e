/*
 * Checks the instance table against the type table and returns a description of the first
 * mismatch. It counts each type's instances and walks its copy chain, then checks every instance's
 * parent and level, and last works out the expected link bytes from the children and compares them
 * with the parents' flags. The last pass indexes by parent without further tests, so it relies on
 * the second having passed.
 */
#include "support/instance_checks.h"

#include <vector>

#include "forms/forms.h"
#include "screen/screen.h"

namespace de91::test {

namespace {

constexpr int kMA1 = 1, kMA1NR = 2;

// A main form is always instance 0, so no chain is followed for it.
int parent_of(const table5& a) {
  return (a.supf == kMA1 || a.supf == kMA1NR) ? 0 : track_chain(a.supf, a.supc);
}

// True when the flag bytes of type t in memory are those of instance p.
bool flags_in_memory(int t, int p) {
  return t == kMA1 || t == kMA1NR || form[t].maxcopy <= 1 || form[t].copyinmem == p;
}

}  // namespace

std::string instance_table_fault(LinkCheck links) {
  using std::to_string;
  if (ctr5 < 0 || ctr5 >= kMaxInstances) return "ctr5 " + to_string(ctr5);
  const table5& m = actforms[0];
  if ((m.aform != kMA1 && m.aform != kMA1NR) || m.copy != 1 || m.supf || m.supc || m.supl ||
      m.supl2 || m.lvl || m.nextcpy)
    return "instance 0 is not a main form";
  for (int t = 3; t < kFormTypes; ++t) {
    const table4& f = form[t];
    int count = 0;
    for (int i = 1; i <= ctr5; ++i) count += actforms[i].aform == t;
    std::string ty = "type " + to_string(t) + ": ";
    if (count != f.inuse) return ty + "inuse " + to_string(f.inuse) + " of " + to_string(count);
    if (f.inuse > f.maxcopy) return ty + "more copies than allowed";
    if (f.inuse == 0) {
      if (f.firstcpy || f.lastcpy || f.copyinmem) return ty + "chain ends set without copies";
      continue;
    }
    int c = f.firstcpy;
    for (int k = 1; k <= f.inuse; ++k) {
      if (c <= 0 || c > ctr5 || actforms[c].aform != t || actforms[c].copy != k)
        return ty + "copy " + to_string(k) + " not found in the chain";
      // The last copy must link to itself, which is tested after the loop: with copies at 2 and 5,
      // 2 links to 5 and 5 to 5.
      if (k < f.inuse) c = actforms[c].nextcpy;
    }
    if (c != f.lastcpy || actforms[c].nextcpy != c) return ty + "chain does not end at lastcpy";
    if (f.copyinmem != 0 && (f.copyinmem > ctr5 || actforms[f.copyinmem].aform != t))
      return ty + "copyinmem names another type";
  }
  for (int i = 1; i <= ctr5; ++i) {
    const table5& a = actforms[i];
    std::string in = "instance " + to_string(i) + ": ";
    if (a.aform < 3 || a.aform >= kFormTypes) return in + "bad type";
    int p = parent_of(a);
    if (p < 0 || p >= i || actforms[p].aform != a.supf || actforms[p].copy != a.supc)
      return in + "parent missing or after it";
    // Instance 0 has lvl 0, so a form attached to it has lvl 1.
    if (a.lvl != actforms[p].lvl + 1 || a.lvl > 9) return in + "lvl " + to_string(a.lvl);
  }
  if (links == LinkCheck::none) return {};
  // Each parent's link bytes: a line holds the last instance attached there, and only such.
  std::vector<std::vector<int>> expect(static_cast<size_t>(ctr5 + 1),
                                       std::vector<int>(kMaxScreenItems));
  // Going upwards lets a later instance replace an earlier one on the same line, so the highest
  // index is expected there. Lines without a child stay 0.
  for (int i = 1; i <= ctr5; ++i) {
    const table5& a = actforms[i];
    int p = parent_of(a);
    expect[static_cast<size_t>(p)][a.supl] = i;
    expect[static_cast<size_t>(p)][a.supl2] = i;
  }
  for (int p = 0; p <= ctr5; ++p) {
    int pt = actforms[p].aform;
    if (links == LinkCheck::all) {
      // Copies of a type share their flag bytes, so this instance is loaded before they are read.
      load_data(pt, p);
    } else if (!flags_in_memory(pt, p)) {
      continue;
    }
    const uint8_t* flags = form_flags(pt);
    for (int f = 0; f < flag_count(pt); ++f) {
      int e = expect[static_cast<size_t>(p)][static_cast<size_t>(f)];
      // For example, 0x85 is an overridden line linked to instance 5.
      int linked = flags[f] & 0x7F;  // bit 7 is the override mark
      if (linked != e)
        return "instance " + to_string(p) + " field " + to_string(f) + " links " +
               to_string(linked) + ", expected " + to_string(e);
    }
  }
  return {};
}

}  // namespace de91::test
