// A temporary directory standing in for a DOS drive, removed again when the test ends.
#pragma once

#include <string>

namespace de91::test {

class TempDrive {
 public:
  TempDrive();
  ~TempDrive();
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  const std::string& root() const { return root_; }
  // Host path of a path relative to the drive's root ("DE91/DE91.OPT").
  std::string path(const std::string& rel) const;
  void write(const std::string& rel, const std::string& content) const;
  std::string read(const std::string& rel) const;
  bool exists(const std::string& rel) const;
  void mkdir(const std::string& rel) const;

 private:
  std::string root_;
};

// Sets an environment variable for the life of the object, putting back the old value after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::string old_;
  bool had_;
};

// Puts a variable back to the value it had when the object was made.
template <typename T>
class ScopedValue {
 public:
  ScopedValue(T& var, T value) : var_(var), saved_(var) { var_ = value; }
  ~ScopedValue() { var_ = saved_; }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& var_;
  T saved_;
};

// Reads the drive settings again when it goes, after the ScopedEnvs made before it have put the
// environment back.
struct ResetDrivesAfter {
  ResetDrivesAfter() = default;
  ~ResetDrivesAfter();
  ResetDrivesAfter(const ResetDrivesAfter&) = delete;
  ResetDrivesAfter& operator=(const ResetDrivesAfter&) = delete;
};

}  // namespace de91::test
