// The globals of return storage.
#include "storage/storage.h"

namespace de91 {

char save_dir[26];
uint8_t save_trailer[4];
dirarray dir[kMaxDirEntries];
int dir_ctr;
char sel[kMaxDirEntries];
taxdir_row taxdir[kDirRows];

}  // namespace de91
