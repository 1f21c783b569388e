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

}  // namespace de91::test
