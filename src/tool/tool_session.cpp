#include "forms/work_file.h"
#include "tool/tool_session.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "forms/forms.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "storage/storage.h"
#include "util/util.h"

namespace de91::tool {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDataFiles[] = {lit_forms, formscr};
constexpr const char* kReturnIn = "RETURN.MA1";
constexpr const char* kReturnOut = "SAVED.MA1";
// How long the tool waits while a station saves the return it is about to write.
constexpr int kSaveWaitMs = 5000;

bool read_host_file(const std::string& path, std::string& bytes, std::string& error) {
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) {
    error = std::strerror(errno);
    return false;
  }
  bytes.clear();
  char buf[16384];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, in)) > 0) bytes.append(buf, got);
  // The error flag has to be read before fclose, after which the stream can no longer be asked; a
  // short read alone could also mean end of file.
  bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) {
    error = "read error";
    return false;
  }
  return true;
}

// write may accept only part of the bytes, so the loop resumes at `done`; an interrupted call is
// retried, and a call that writes nothing counts as failure.
bool write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The last drive letter no setting maps, from Z: down to D:; -1 when all are taken.
// Copies a regular file to a new file of the same permissions, as std::filesystem::copy_file
// does without building its paths; 0, or the errno of what failed.
int copy_new_file(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  struct stat st {};
  int err = ::fstat(in, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
  int out = err == 0 ? ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IWUSR) : -1;
  if (out < 0) {
    if (err == 0) err = errno;
    ::close(in);
    return err;
  }
  err = ::fchmod(out, st.st_mode & 07777) == 0 ? 0 : errno;
  for (off_t left = st.st_size; err == 0 && left > 0;) {
    ssize_t n = ::sendfile(out, in, nullptr, static_cast<size_t>(left));
    if (n > 0) {
      left -= n;
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      err = errno;
    }
  }
  ::close(in);
  if (::close(out) != 0 && err == 0) err = errno;
  return err;
}

// The last drive letter no setting maps, from Z: down to D:; -1 when all are taken.
int free_drive() {
  for (int d = 25; d >= 3; --d)
    if (!platform::drive_mapped(d)) return d;
  return -1;
}

// Removes the work directory; its files go one by one, and only what that leaves (a directory
// inside it) takes the general removal.
void remove_work_dir(const std::string& dir) {
  // unlinkat with flags 0 does not remove directories, so a subdirectory survives this loop, makes
  // rmdir fail and leads to remove_all.
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
  }
  if (::rmdir(dir.c_str()) == 0) return;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// What a termination signal leaves behind, cleaned by its handler with calls that are safe there:
// the work directory, open so that its entries can be removed without allocating, and the scratch
// file of an import.
int cleanup_dirfd = -1;
char cleanup_dir[4096];
char cleanup_scratch[4096];
constexpr int kCleanupSignals[] = {SIGHUP, SIGINT, SIGTERM};

struct Dirent64 {
  uint64_t d_ino;
  int64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[1];
};

void remove_entries(int dirfd) {
  char buf[4096];
  for (int round = 0; round < 64; ++round) {
    ::lseek(dirfd, 0, SEEK_SET);
    long n = ::syscall(SYS_getdents64, dirfd, buf, sizeof buf);
    if (n <= 0) return;
    bool removed = false;
    for (long off = 0; off < n;) {
      const Dirent64* d = reinterpret_cast<const Dirent64*>(buf + off);
      off += d->d_reclen;
      if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
      removed = ::unlinkat(dirfd, d->d_name, 0) == 0 || removed;
    }
    if (!removed) return;
  }
}

void on_termination(int signo) {
  if (cleanup_scratch[0]) ::unlink(cleanup_scratch);
  if (cleanup_dirfd >= 0) {
    remove_entries(cleanup_dirfd);
    ::rmdir(cleanup_dir);
  }
  ::signal(signo, SIG_DFL);
  ::raise(signo);
}

// Runs `f` with the termination signals held back, so that what it registers for cleaning is
// never half set when one arrives.
template <typename F>
void with_signals_held(F f) {
  sigset_t held, old;
  sigemptyset(&held);
  for (int s : kCleanupSignals) sigaddset(&held, s);
  ::sigprocmask(SIG_BLOCK, &held, &old);
  f();
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

void copy_path(char (&dst)[4096], const std::string& src) {
  std::snprintf(dst, sizeof dst, "%s", src.size() < sizeof dst ? src.c_str() : "");
}

// The save's date and time in a return file's header ("MM/DD/YYHH:MM" from its fourth byte) as
// "1992-04-10 09:30", years before 80 taken as 20..; empty when the header holds none.
std::string header_date(const std::string& bytes) {
  constexpr size_t kDateAt = 3, kDateChars = 13;
  if (bytes.size() < kDateAt + kDateChars || bytes[2] != 'H') return {};
  const std::string d = bytes.substr(kDateAt, kDateChars);
  for (size_t i = 0; i < kDateChars; ++i) {
    const bool sep = i == 2 || i == 5 || i == 10;
    if (sep ? d[i] != (i == 10 ? ':' : '/') : !std::isdigit(static_cast<unsigned char>(d[i])))
      return {};
  }
  const std::string century = d[6] >= '8' ? "19" : "20";
  return century + d.substr(6, 2) + "-" + d.substr(0, 2) + "-" + d.substr(3, 2) + " " +
         d.substr(8, 5);
}

}  // namespace

bool holds_data_files(const std::string& dir) {
  for (const char* f : kDataFiles) {
    std::string path = dir.empty() || dir.back() == '/' ? dir + f : dir + '/' + f;
    struct stat sb;
    if (::stat(path.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) return false;
  }
  return true;
}

// Reads columns 1 to 53 of row 24, keeping the low byte of each cell; an all-blank line gives an
// empty string.
std::string status_line_text() {
  std::string s;
  for (int c = 1; c <= 53; ++c) s += static_cast<char>(scr_getc(24, c) & 0xFF);
  size_t end = s.find_last_not_of(' ');
  size_t start = s.find_first_not_of(' ');
  return end == std::string::npos ? std::string() : s.substr(start, end - start + 1);
}

ToolSession::~ToolSession() {
  // The work file goes with the work directory, so its times need no stamp.
  if (tempfl >= 0) {
    if (work_dir_.empty()) {
      platform::dos_close(tempfl);
    } else {
      platform::dos_close_discarded(tempfl);
    }
  }
  tempfl = -1;
  hold_form_screens(nullptr);
  keep_form_texts(true);
  if (!work_dir_.empty()) remove_work_dir(work_dir_);
  with_signals_held([] {
    if (cleanup_dirfd >= 0) ::close(cleanup_dirfd);
    cleanup_dirfd = -1;
    cleanup_dir[0] = '\0';
  });
}

bool ToolSession::open(const std::string& data, std::string& error) {
  if (!holds_data_files(data)) {
    error = std::string("the forms list ") + lit_forms + " and the form screens " + formscr +
            " were not found in " + data;
    return false;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/de91-tool.XXXXXX";
  bool made = false;
  with_signals_held([&] {
    made = ::mkdtemp(pattern.data()) != nullptr;
    if (!made) return;
    copy_path(cleanup_dir, pattern);
    cleanup_dirfd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct sigaction sa {};
    sa.sa_handler = on_termination;
    sigemptyset(&sa.sa_mask);
    for (int sig : kCleanupSignals) ::sigaction(sig, &sa, nullptr);
  });
  if (!made) {
    error = "cannot make a work directory: " + std::string(std::strerror(errno));
    return false;
  }
  work_dir_ = pattern;
  for (const char* f : kDataFiles) {
    std::string from = data.empty() || data.back() == '/' ? data + f : data + '/' + f;
    if (int err = copy_new_file(from, work_dir_ + '/' + f)) {
      error = "cannot copy " + from + ": " + std::system_category().message(err);
      return false;
    }
  }
  int drive = free_drive();
  if (drive < 0 || !platform::map_drive(drive, work_dir_)) {
    error = "no free drive letter for the work directory";
    return false;
  }
  work_drive_ = std::string(1, static_cast<char>('A' + drive)) + ":\\";
  platform::dos_setdrive(drive);
  platform::dos_chdir(work_drive_.c_str());
  platform::console_open_script("", stderr);

  for (table4& t : form) t = table4{};
  lblptr = dlabel;
  frminmem = 0;
  datainbuff = 0;
  if (!init_forms()) {
    error = "cannot read the forms list and form screens of " + data;
    return false;
  }
  // The work directory is the tool's own: nothing changes its copy of the form screens. The tool
  // shows no form, so their texts are not kept.
  hold_form_screens(formscr);
  keep_form_texts(false);
  alloc_space();
  std::snprintf(d_work, sizeof d_work, "%s", work_drive_.c_str());
  tempmethod = 2;
  std::snprintf(tempname, sizeof tempname, "%s%s%s", d_work, lit_temp, lit_tempext);
  tempfl = platform::dos_create(tempname);
  if (tempfl < 0) {
    error = "cannot create the temporary work file in " + work_dir_;
    return false;
  }
  return true;
}

void ToolSession::begin_return() {
  fMA1 = xMA1{};
  u = taxvalues{};
  for (int t = 3; t < kFormTypes; ++t)
    if (void* area = value_area(t)) std::memset(area, 0, record_size(t));
  for (int t = 1; t < kFormTypes; ++t)
    std::memset(form_flags(t), 0, static_cast<size_t>(flag_count(t)));
  zap_values();
  zap_table4();
  frminmem = 0;
  datainbuff = 0;
  std::memset(save_trailer, 0, sizeof save_trailer);
  amount_held = false;
  clear_status_line();
  saved_at_.clear();
  // The copies of the last return's instances in the work file are of no more use.
  if (tempfl >= 0 && platform::dos_seek(tempfl, 0, SEEK_END) > 0) {
    platform::dos_close(tempfl);
    tempfl = platform::dos_create(tempname);
  }
}

bool ToolSession::read_return(const std::string& path, std::string& error) {
  begin_return();
  std::string bytes, why;
  if (!read_host_file(path, bytes, why)) {
    error = "cannot read the file: " + why;
    return false;
  }
  saved_at_ = header_date(bytes);
  std::string copy_path = work_dir_ + '/' + kReturnIn;
  FILE* copy = std::fopen(copy_path.c_str(), "wb");
  bool copied = copy != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), copy) == bytes.size();
  if (copy != nullptr && std::fclose(copy) != 0) copied = false;
  if (!copied) {
    error = "cannot copy it into the work directory " + work_dir_;
    return false;
  }
  std::string dos = work_drive_ + kReturnIn;
  RecordPlace fault;
  if (!recall_file(dos.c_str(), &fault)) {
    std::string shown = status_line_text();
    error = "not a return the program can read";
    if (fault.record > 0)
      error += ": record " + std::to_string(fault.record) + ", at byte " +
               std::to_string(fault.offset);
    if (!shown.empty()) error += ": " + shown;
    return false;
  }
  return true;
}

bool ToolSession::write_return(const std::string& path, std::string& error) {
  std::string dos = work_drive_ + kReturnOut;
  if (!todisk(dos.c_str())) {
    std::string shown = status_line_text();
    error = "the return cannot be written" + (shown.empty() ? "" : ": " + shown);
    return false;
  }
  std::string bytes, why;
  if (!read_host_file(work_dir_ + '/' + kReturnOut, bytes, why)) {
    error = "the return cannot be written: " + why;
    return false;
  }
  fs::path out(path);
  fs::path dir = out.parent_path().empty() ? fs::path(".") : out.parent_path();
  // A saved return that a station of the program has in use is left alone; a station saving it
  // at this moment is waited for.
  struct HeldName {
    platform::NameLock lock;
    ~HeldName() { platform::unlock_name(lock); }
  } held;
  std::string ext = out.extension().string();
  for (char& ch : ext) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (ext == lit_ma1 &&
      platform::lock_host_name(dir.string(), platform::LockKind::return_file,
                               out.stem().string().c_str(), kSaveWaitMs, false,
                               held.lock) == platform::lock_in_use) {
    error = "the return is in use at another station";
    return false;
  }
  std::string scratch = (dir / ("." + out.filename().string() + ".XXXXXX")).string();
  int fd = -1;
  with_signals_held([&] {
    fd = ::mkstemp(scratch.data());
    if (fd >= 0) copy_path(cleanup_scratch, scratch);
  });
  struct Forget {
    ~Forget() {
      with_signals_held([] { cleanup_scratch[0] = '\0'; });
    }
  } forget;
  if (fd < 0) {
    error = "cannot write beside it in " + dir.string() + ": " + std::strerror(errno);
    return false;
  }
  mode_t mask = ::umask(0);
  ::umask(mask);
  bool ok = ::fchmod(fd, 0666 & ~mask) == 0 && write_all(fd, bytes) && ::fsync(fd) == 0;
  int saved_errno = errno;
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(scratch.c_str(), path.c_str()) == 0) {
    // The new name is made durable too, as the program's save does.
    int dirfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd >= 0) {
      ::fsync(dirfd);
      ::close(dirfd);
    }
    return true;
  }
  if (!ok) errno = saved_errno;
  error = "cannot write the file: " + std::string(std::strerror(errno));
  ::unlink(scratch.c_str());
  return false;
}

}  // namespace de91::tool
