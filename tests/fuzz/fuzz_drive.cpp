/*
 * Gives a fuzz process its own host directory and presents it to the DOS-style file calls as drive
 * C:. make_drive sets the root that host_path and both write_file overloads build on, so it has to
 * run before them.
 */
#include "fuzz_drive.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "forms/forms.h"
#include "forms/work_file.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "util/util.h"

namespace fs = std::filesystem;

namespace de91::fuzz {

namespace {

// Empty until make_drive has created the directory.
std::string root;

void remove_drive() {
  // With ec a failed removal is reported, not thrown out of an exit handler.
  std::error_code ec;
  if (!root.empty()) fs::remove_all(root, ec);
}

}  // namespace

void make_drive(std::initializer_list<const char*> data_files) {
  install_hooks();
  std::string tmpl = (fs::temp_directory_path() / "de91-fuzz-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so tmpl holds the real name afterwards.
  if (!mkdtemp(tmpl.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  root = tmpl;
  // Registered after root was constructed, so the handler runs before root is destroyed.
  std::atexit(remove_drive);
  for (const char* f : data_files) {
    std::error_code ec;
    fs::copy_file(std::string(DE91_DATA_DIR) + "/" + f, host_path(f), ec);
    if (ec) {
      std::fprintf(stderr, "cannot copy %s from %s: %s\n", f, DE91_DATA_DIR, ec.message().c_str());
      std::abort();
    }
  }
  platform::drives_reset();
  // Drives count from A: as 0, so 2 is C:.
  if (!platform::map_drive(2, root) || !platform::dos_setdrive(2) || !platform::dos_chdir("C:\\")) {
    std::fprintf(stderr, "cannot map drive C: to %s\n", root.c_str());
    std::abort();
  }
}

std::string host_path(const std::string& rel) { return root + "/" + rel; }

void write_file(const std::string& rel, const uint8_t* data, size_t size) {
  std::ofstream out(host_path(rel), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void write_file(const std::string& rel, const std::string& bytes) {
  write_file(rel, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool make_forms_drive() {
  make_drive({"MAFORMS.S91", "DE91.S91"});
  for (table4& t : form) t = table4{};
  lblptr = dlabel;
  if (!init_forms()) return false;
  // Set before build_fname, which takes it as the directory.
  std::strcpy(d_work, "C:\\");
  tempmethod = 2;
  build_fname(tempname, d_work, lit_temp, lit_tempext);
  return true;
}

}  // namespace de91::fuzz
