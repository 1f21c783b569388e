// Puts the shipped data files into the program directory, so the program finds them by bare name.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/drive_layer.h"
#include "platform/platform.h"

namespace de91::platform {

namespace {

// How long a session waits while another one installs the data files.
constexpr int kInstallWaitMs = 10000;
constexpr const char* kInstallScratch = "DE91DATA.$$$";

std::string contents(const std::filesystem::path& p) {
  std::string out;
  FILE* in = std::fopen(p.c_str(), "rb");
  if (!in) return out;
  char buf[16384];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, in)) > 0) out.append(buf, got);
  std::fclose(in);
  return out;
}

// Reads up to n bytes, fewer only at the end of the file; a file that is not open reads none.
size_t read_block(int fd, char* buf, size_t n) {
  size_t got = 0;
  while (fd >= 0 && got < n) {
    ssize_t r = ::read(fd, buf + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  return got;
}

// True when the file `leaf` of the program directory `dir` holds exactly the bytes of the file
// at `shipped` (one that cannot be read holds none, and a link is no copy). The size is looked at
// first; then both are read block by block and compared, as reading them whole into memory costs
// more than the comparison at every start-up.
bool holds_copy(int dir, const char* leaf, const std::string& shipped) {
  struct stat sb, shipped_sb;
  if (::fstatat(dir, leaf, &sb, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(sb.st_mode)) return false;
  if (::stat(shipped.c_str(), &shipped_sb) != 0 || shipped_sb.st_size != sb.st_size) return false;
  uintmax_t size = static_cast<uintmax_t>(sb.st_size);
  int a = ::open(shipped.c_str(), O_RDONLY | O_CLOEXEC);
  int b = ::openat(dir, leaf, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  bool same = true;
  uintmax_t total = 0;
  char x[16384], y[16384];
  for (;;) {
    size_t got = read_block(a, x, sizeof x);
    if (read_block(b, y, sizeof y) != got || std::memcmp(x, y, got) != 0) {
      same = false;
      break;
    }
    if (got == 0) break;
    total += got;
  }
  if (a >= 0) ::close(a);
  if (b >= 0) ::close(b);
  return same && total == size;
}

// A regular file, a link to one included.
bool regular_file(const std::string& path, unsigned char type) {
  if (type == DT_REG) return true;
  if (type != DT_LNK && type != DT_UNKNOWN) return false;
  struct stat sb;
  return ::stat(path.c_str(), &sb) == 0 && S_ISREG(sb.st_mode);
}

// Writes the bytes under the scratch name, then puts them in place in one step, so a session
// reading the file meanwhile sees the old one or the new one, whole. A link at the name is
// replaced, never written through.
bool install_file(const std::string& bytes, int dir, const char* leaf) {
  ::unlinkat(dir, kInstallScratch, 0);
  int fd = ::openat(dir, kInstallScratch, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                    0666);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  ok = ::close(fd) == 0 && ok;
  if (ok && ::renameat(dir, kInstallScratch, dir, leaf) == 0) return true;
  ::unlinkat(dir, kInstallScratch, 0);
  return false;
}

}  // namespace

int install_data_files(const char* source_dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!source_dir || !fs::is_directory(source_dir, ec)) return 0;
  int drive = 0;
  bool readonly = false;
  std::string program_dir;
  if (!detail::resolve_dos_path(kProgramDir, false, drive, readonly, program_dir, nullptr))
    return 0;
  // A write-protected drive is never written: the data must be there already.
  if (readonly) return 0;
  if (!dos_is_directory(kProgramDir)) dos_mkdir(kProgramDir);
  int dirfd = detail::open_beneath(drive, program_dir, O_RDONLY | O_DIRECTORY);
  if (dirfd < 0) return 0;
  // Sessions starting together install once: the others find the files in place.
  NameLock lock;
  lock_name(kProgramDir, LockKind::data_install, nullptr, kInstallWaitMs, false, lock);
  int copied = 0;
  if (DIR* dir = ::opendir(source_dir)) {
    std::string source_dir_path = source_dir;
    if (source_dir_path.back() != '/') source_dir_path += '/';
    const std::string dos_dir = std::string(kProgramDir) + "\\";
    std::string source, dos, target;  // kept from file to file so that their room is allocated once
    while (const dirent* e = ::readdir(dir)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      source.assign(source_dir_path).append(e->d_name);
      if (!regular_file(source, e->d_type)) continue;
      dos.assign(dos_dir).append(e->d_name);
      int target_drive = 0;
      if (!detail::resolve_dos_path(dos.c_str(), false, target_drive, readonly, target, nullptr))
        continue;
      const char* leaf = target.c_str() + target.find_last_of('/') + 1;
      if (holds_copy(dirfd, leaf, source)) continue;
      if (install_file(contents(source), dirfd, leaf)) ++copied;
    }
    ::closedir(dir);
  }
  unlock_name(lock);
  ::close(dirfd);
  return copied;
}

}  // namespace de91::platform
