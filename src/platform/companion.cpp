// The programs installed beside this one (the page printer), found in this program's folder and
// run with their arguments as given, never through a shell; and the shipped data files installed
// with them.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/platform.h"

extern char** environ;

namespace de91::platform {

namespace {

// The running program's folder with a closing "/"; empty when the host does not say.
std::string program_folder() {
  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "";
  std::string dir(self, static_cast<size_t>(n));
  return dir.substr(0, dir.rfind('/') + 1);
}

}  // namespace

std::string companion_program(const char* name) {
  std::string dir = program_folder();
  return dir.empty() ? name : dir + name;
}

std::string shipped_data_dir(const char* built_dir) {
  std::string dir = program_folder();
  if (!dir.empty()) {
    std::string installed = dir + DE91_SHARE_FROM_BIN;
    struct stat sb;
    if (::stat(installed.c_str(), &sb) == 0 && S_ISDIR(sb.st_mode)) {
      std::error_code ec;
      std::filesystem::path clean = std::filesystem::weakly_canonical(installed, ec);
      return ec ? installed : clean.string();
    }
  }
  return built_dir;
}

int run_companion(const char* name, const std::vector<std::string>& args, std::string& error) {
  const std::string path = companion_program(name);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int err = ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
  if (err != 0) {
    error = path + ": " + std::strerror(err);
    return -1;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      error = path + ": " + std::strerror(errno);
      return -1;
    }
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  error = path + " ended by signal " + std::to_string(WTERMSIG(status));
  return -1;
}

}  // namespace de91::platform
