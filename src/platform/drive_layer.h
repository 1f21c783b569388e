// Inside the platform layer: what the drive, file, search and printer code share.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace de91::platform::detail {

// Resolves a DOS path to its drive, write protection and host path (and, when asked, the DOS
// names of its components). With `report`, a device fault goes to the critical handler.
bool resolve_dos_path(const char* dospath, bool report, int& drive, bool& readonly,
                      std::string& host, std::vector<std::string>* dos_names);
// The 8.3 DOS name of a host name; false when a DOS directory could not hold it.
bool dos_name_of(std::string_view host_name, std::string& dos_name);
// Runs the critical handler for a device error on drive (0 = A).
void critical_error(int deverror, int drive);

// True when the host path is the root directory `root` or lies below it (lexically).
bool is_beneath(const std::string& path, const std::string& root);
// The drive's root directory (its links resolved), opened, and its path, held by the drive map
// until the drive's settings change; -1 when the drive is not ready.
int drive_root_fd(int drive, const std::string*& root);
// Opens `host`, a host path of `drive`, beneath the drive's root: links inside the drive are
// followed, and one that leads out of it fails the open with EXDEV.
int open_beneath(int drive, const std::string& host, int flags, mode_t mode = 0);
// Opens the directory that holds `host`'s last component beneath the drive's root (O_DIRECTORY
// is added to `flags`) and puts that component in `leaf`.
int open_parent(int drive, const std::string& host, std::string& leaf, int flags);
// Removes a link standing at `host`, a name about to be created anew: the new file takes the name
// and whatever the link led to is left alone. False when no link was there.
bool drop_link(int drive, const std::string& host);
// The error a caller reports for `err`: a path that leads out of the drive is absent to a reader
// (ENOENT) and refused to a writer (EACCES, the drive's write protection).
int escape_errno(int err, bool write_type);

}  // namespace de91::platform::detail
