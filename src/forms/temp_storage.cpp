#include <cstdio>

#include "forms/forms.h"
#include "forms/work_file.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "settings/settings.h"
#include "util/util.h"

namespace de91 {

namespace {

constexpr int32_t kTransferSpace = 20000;

bool valid_instance(int inst) { return inst >= 0 && inst <= ctr5 && inst < kMaxInstances; }

bool slots_written() {
  for (int i = 0; valid_instance(i); ++i)
    if (actforms[i].diskadr >= 0) return true;
  return false;
}

// The work file for one transfer: the open one under method 2, else opened now. It is created
// only while it holds no slot yet: one made anew after it was lost would hand out wrong values.
int open_work_file() {
  if (tempmethod == 2) return tempfl;
  int h = platform::dos_open(tempname, platform::open_readwrite);
  return h >= 0 || slots_written() ? h : platform::dos_create(tempname);
}

void close_work_file(int h) {
  if (tempmethod != 2 && h >= 0) platform::dos_close(h);
}

int transfer_failed(int h) {
  close_work_file(h);
  message(19);
  return 0;
}

}  // namespace

int temp_put(int inst) {
  if (!valid_instance(inst)) return transfer_failed(-1);
  int h = open_work_file();
  if (h < 0) return transfer_failed(h);
  if (tempmethod != 2 && diskspc(d_work[0]) < kTransferSpace) return transfer_failed(h);
  int t = actforms[inst].aform;
  if (!load_forms(t) || !dataptr || !actp) return transfer_failed(h);
  table5& a = actforms[inst];
  long at = a.diskadr < 0 ? platform::dos_seek(h, 0, SEEK_END) : platform::dos_seek(h, a.diskadr, SEEK_SET);
  if (at < 0) return transfer_failed(h);
  unsigned flags = static_cast<unsigned>(form[t].dsize + 1);
  if (platform::dos_write(h, dataptr, databytes) != databytes) return transfer_failed(h);
  if (platform::dos_write(h, actp, flags) != static_cast<int>(flags)) return transfer_failed(h);
  if (a.diskadr < 0) a.diskadr = static_cast<int32_t>(at);
  close_work_file(h);
  return 1;
}

int temp_get(int inst) {
  if (!valid_instance(inst) || actforms[inst].diskadr < 0) return transfer_failed(-1);
  int h = open_work_file();
  if (h < 0) return transfer_failed(h);
  if (platform::dos_seek(h, actforms[inst].diskadr, SEEK_SET) < 0) return transfer_failed(h);
  int t = actforms[inst].aform;
  if (!load_forms(t) || !dataptr || !actp) return transfer_failed(h);
  unsigned flags = static_cast<unsigned>(form[t].dsize + 1);
  if (platform::dos_read(h, dataptr, databytes) < 0) return transfer_failed(h);
  if (platform::dos_read(h, actp, flags) < 0) return transfer_failed(h);
  close_work_file(h);
  return 1;
}

int load_data(int t, int inst) {
  if (t <= 0 || t >= kFormTypes || form[t].maxcopy <= 1) {
    if (t > 0 && t < kFormTypes) form[t].copyinmem = static_cast<uint8_t>(inst);
    return 1;
  }
  int c = form[t].copyinmem;
  if (c != 0 && c != inst) {
    // A copy that cannot be written out stays in memory: reading over it would lose it.
    if (!temp_put(c)) return 0;
    if (actforms[inst].diskadr < 0) {
      set_addr(t);
      init_input(t);
    } else if (!temp_get(inst)) {
      // A read that could not start leaves the copy just written out in memory, still current.
      return 0;
    }
  }
  form[t].copyinmem = static_cast<uint8_t>(inst);
  return 1;
}

}  // namespace de91
