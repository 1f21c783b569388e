// Which host file a DOS path names, so that two spellings of one file or directory (another
// letter for the same directory, "." and ".." in the path) are known to be the same.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/drive_layer.h"
#include "platform/platform.h"

namespace de91::platform {

bool dos_file_id(const char* path, FileId& id) {
  int drive = 0;
  bool readonly = false;
  std::string host;
  if (!detail::resolve_dos_path(path, false, drive, readonly, host, nullptr)) return false;
  int fd = detail::open_beneath(drive, host, O_PATH);
  if (fd < 0) return false;
  struct stat sb;
  bool ok = ::fstat(fd, &sb) == 0;
  ::close(fd);
  if (!ok) return false;
  id.dev = static_cast<uint64_t>(sb.st_dev);
  id.ino = static_cast<uint64_t>(sb.st_ino);
  return true;
}

bool dos_same_file(const char* a, const char* b) {
  FileId ia, ib;
  return dos_file_id(a, ia) && dos_file_id(b, ib) && ia == ib;
}

}  // namespace de91::platform
