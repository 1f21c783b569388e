// Times of the operations on the typical return and on the return of 100 instances.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_session.h"
#include "operations.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace {

using de91::bench::Operation;
using de91::bench::Size;

// The session of the return last opened; benchmarks of one size follow each other, so each
// return is read once. Each run starts from the return as saved.
std::unique_ptr<de91::tool::ToolSession> session;
Size session_size = Size::typical;

bool open_size(Size size, std::string& error) {
  if (session && session_size == size)
    return session->read_return(de91::bench::return_file(size), error);
  session.reset();
  // The drive letter of the closed session's work directory is free again.
  de91::platform::drives_reset();
  session = std::make_unique<de91::tool::ToolSession>();
  session_size = size;
  if (de91::bench::open_return(*session, size, error)) return true;
  session.reset();
  return false;
}

void run_operation(benchmark::State& state, Operation op, Size size) {
  std::string error;
  if (!open_size(size, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  if (!de91::bench::prepare(op)) {
    state.SkipWithError("the operation cannot run on this return");
    return;
  }
  for (auto _ : state) {
    if (!de91::bench::run(op)) {
      state.SkipWithError("the system reported a failure");
      break;
    }
  }
}

void register_all() {
  constexpr Operation kOps[] = {Operation::calc_all,    Operation::calc_return_list,
                                Operation::save,        Operation::recall,
                                Operation::screen_file, Operation::screen_cache};
  for (Size size : {Size::typical, Size::full}) {
    for (Operation op : kOps) {
      if (op == Operation::calc_return_list && size == Size::typical) continue;
      std::string name = std::string(de91::bench::operation_name(op)) + "/" +
                         de91::bench::size_name(size);
      benchmark::RegisterBenchmark(name.c_str(), run_operation, op, size);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  de91::install_hooks();
  register_all();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  session.reset();
  return 0;
}
