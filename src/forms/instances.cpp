/*
 * Holds the instance table and finds copy n by following nextcpy n - 1 times from firstcpy.
 */
#include "forms/forms.h"

namespace de91 {

table5 actforms[kMaxInstances];
int ctr5 = 0;

int track_chain(int t, int n) {
  if (t <= 2 || t >= kFormTypes) return 0;
  int inst = form[t].firstcpy;
  for (int k = 1; k < n && inst < kMaxInstances; ++k) inst = actforms[inst].nextcpy;
  return inst < kMaxInstances ? inst : 0;
}

}  // namespace de91
