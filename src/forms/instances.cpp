/*
 * Holds the table of form instances and finds entries in it, either by walking a type's copy chain
 * or by a pin number assigned on first request.
 */
#include "forms/forms.h"

namespace de91 {

table5 actforms[kMaxInstances];
int ctr5 = 0;

namespace {
uint32_t last_pin = 0;
}  // namespace

int track_chain(int t, int n) {
  if (t <= 2 || t >= kFormTypes) return 0;
  int inst = form[t].firstcpy;
  for (int k = 1; k < n && inst < kMaxInstances; ++k) inst = actforms[inst].nextcpy;
  return inst < kMaxInstances ? inst : 0;
}

uint32_t pin_instance(int inst) {
  if (inst < 0 || inst > ctr5 || inst >= kMaxInstances) return 0;
  table5& a = actforms[inst];
  // Pins count up from 1, which leaves 0 to mean unpinned.
  if (a.pin == 0) a.pin = ++last_pin;
  return a.pin;
}

int pinned_instance(uint32_t pin) {
  if (pin == 0) return -1;
  for (int i = 0; i <= ctr5 && i < kMaxInstances; ++i)
    if (actforms[i].pin == pin && actforms[i].aform != 0) return i;
  return -1;
}

}  // namespace de91
