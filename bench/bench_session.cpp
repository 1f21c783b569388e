/*
 * Turns a return size into its saved file and data directory, and loads both into a session. The
 * search at the end relies on that loaded return.
 */
#include "bench_session.h"

#include "forms/forms.h"
#include "shell/shell.h"

namespace de91::bench {

std::string return_file(Size size) {
  return std::string(DE91_BENCH_DATA) + (size == Size::typical ? "/TYPICAL.MA1" : "/FULL100.MA1");
}

std::string data_dir(Size size) {
  return size == Size::typical ? std::string(DE91_DATA_DIR) : std::string(DE91_BENCH_DATA) + "/forms";
}

const char* size_name(Size size) { return size == Size::typical ? "typical" : "full"; }

bool open_return(tool::ToolSession& session, Size size, std::string& error) {
  return session.open(data_dir(size), error) && session.read_return(return_file(size), error);
}

std::string work_file(const char* name) { return std::string(d_work) + name; }

int last_instance(int t) {
  // Counting down makes the first match the highest-numbered one; the bound is tested before
  // actforms is indexed.
  for (int i = ctr5; i >= 0; --i)
    if (i < kMaxInstances && actforms[i].aform == t) return i;
  return -1;
}

}  // namespace de91::bench
