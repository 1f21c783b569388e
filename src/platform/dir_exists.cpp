/*
 * Tells whether a DOS path names an existing host directory; a link to one counts, as stat follows
 * links.
 */
#include <sys/stat.h>

#include <string>

#include "platform/platform.h"

namespace de91::platform {

bool dos_is_directory(const char* dospath) {
  if (dospath == nullptr || *dospath == '\0') return false;
  std::string host;
  if (!host_path(dospath, host)) return false;
  struct stat sb;
  return ::stat(host.c_str(), &sb) == 0 && S_ISDIR(sb.st_mode);
}

}  // namespace de91::platform
