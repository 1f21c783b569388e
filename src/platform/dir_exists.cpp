/*
 * Answers whether a DOS path names a directory by opening it beneath its drive's root.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/drive_layer.h"
#include "platform/platform.h"

namespace de91::platform {

bool dos_is_directory(const char* dospath) {
  if (dospath == nullptr || *dospath == '\0') return false;
  int drive = 0;
  bool readonly = false;
  std::string host;
  if (!detail::resolve_dos_path(dospath, true, drive, readonly, host, nullptr)) return false;
  // O_PATH needs no read permission on the directory itself, and a link leading out of the drive
  // fails here.
  int fd = detail::open_beneath(drive, host, O_PATH | O_DIRECTORY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace de91::platform
