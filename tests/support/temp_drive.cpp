/*
 * Gives tests a private directory, environment values and drive settings, and undoes them in
 * destructors. Members and locals are destroyed in reverse order, so a ResetDrivesAfter declared
 * first acts last.
 */
#include "support/temp_drive.h"

#include "platform/platform.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace de91::test {

TempDrive::TempDrive() {
  std::string tmpl = (fs::temp_directory_path() / "de91-drive-XXXXXX").string();
  // mkdtemp writes the real name over the X characters in the buffer.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  root_ = tmpl;
}

TempDrive::~TempDrive() {
  // Errors are ignored because a destructor must not throw. Owner rights come first, since a root
  // without write permission could not be emptied.
  std::error_code ec;
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root_, ec);
}

std::string TempDrive::path(const std::string& rel) const { return root_ + "/" + rel; }

void TempDrive::write(const std::string& rel, const std::string& content) const {
  fs::path p = path(rel);
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string TempDrive::read(const std::string& rel) const {
  std::ifstream in(path(rel), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TempDrive::exists(const std::string& rel) const { return fs::exists(path(rel)); }

void TempDrive::mkdir(const std::string& rel) const { fs::create_directories(path(rel)); }

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  // The old value is copied before setenv, which may invalidate this pointer. had_ tells an unset
  // variable from an empty one.
  const char* old = std::getenv(name);
  had_ = old != nullptr;
  if (had_) old_ = old;
  setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (had_)
    setenv(name_.c_str(), old_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

ResetDrivesAfter::~ResetDrivesAfter() { platform::drives_reset(); }

}  // namespace de91::test
