/*
 * Claims a PDF name by trying numbered names until an exclusive create succeeds; the empty file
 * left behind is the claim, which the caller then draws over or removes.
 */
#include "paper/pdf_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace de91::paper {
namespace {

// NAME-9999.pdf is the last name tried.
constexpr int kMostRuns = 9999;

}  // namespace

bool claim_pdf(const std::string& dir, const std::string& name, std::string& path,
               std::string& error) {
  std::error_code failed;
  std::filesystem::create_directories(dir, failed);
  if (failed) {
    error = "cannot make the folder " + dir + ": " + failed.message();
    return false;
  }
  for (int run = 1; run <= kMostRuns; ++run) {
    path = dir + "/" + name + (run == 1 ? "" : "-" + std::to_string(run)) + ".pdf";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
    // Only a name already taken moves on to the next; another failure, such as a folder without
    // write permission, would repeat for every name.
    if (errno != EEXIST) {
      error = "cannot create " + path + ": " + std::strerror(errno);
      return false;
    }
  }
  error =
      dir + " already holds " + name + ".pdf to " + name + "-" + std::to_string(kMostRuns) + ".pdf";
  return false;
}

}  // namespace de91::paper
