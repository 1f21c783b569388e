// The measured operations on a return in memory, each run once per call; the Google Benchmark
// programs time them and the probe runs one of them under an instruction counter.
#pragma once

namespace de91::bench {

enum class Operation {
  calc_all,          // recalculation of every instance
  calc_return_list,  // recalculation from the last LIST up its chain to the main form
  save,              // the return written as a saved file on the work drive
  recall,            // the saved return read back, the bookkeeping cleared first
  screen_file,       // the Form 1 screen read from the form screen file
  screen_cache,      // Schedules B and D brought in from the screen cache, Form 1 sent out
};

// Puts in place what the operation needs (a saved copy to recall, Form 1 in front); false when
// the return cannot take it.
bool prepare(Operation op);
// Runs the operation once; false when the system reported a failure.
bool run(Operation op);

const char* operation_name(Operation op);
// The operation of that name; false when there is none.
bool operation_of(const char* name, Operation& op);

}  // namespace de91::bench
