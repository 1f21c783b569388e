// Inside the platform layer: what the drive, file, search and printer code share.
#pragma once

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

}  // namespace de91::platform::detail
