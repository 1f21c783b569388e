/*
 * Maps each benchmark operation to calls on the return held in the program's global state, and to
 * the name it is chosen by. A return must be loaded and prepare must succeed before run is called,
 * because run sets up nothing itself. After that, run may be repeated for the same operation.
 */
#include "operations.h"

#include <cstring>
#include <iterator>

#include "bench_session.h"
#include "calc/calc.h"
#include "forms/forms.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "storage/storage.h"

namespace de91::bench {

namespace {

constexpr int kForm1 = 1;
constexpr int kScheduleBD = 3;
constexpr const char* kSaved = "BENCH.MA1";

struct Named {
  Operation op;
  const char* name;
};
constexpr Named kNames[] = {
    {Operation::calc_all, "calc_all"},       {Operation::calc_return_list, "calc_return_list"},
    {Operation::save, "save"},               {Operation::recall, "recall"},
    {Operation::screen_file, "screen_file"}, {Operation::screen_cache, "screen_cache"}};

}  // namespace

bool prepare(Operation op) {
  switch (op) {
    case Operation::recall:
      return todisk(work_file(kSaved).c_str()) != 0;
    case Operation::screen_cache:
      // Form 1 is loaded last so that it is in front and the first run brings in Schedule BD. The
      // textseg test comes after both loads, so it checks that Schedule BD still has its screen
      // segment once Form 1 has replaced it.
      return load_forms(kScheduleBD) && load_forms(kForm1) && form[kScheduleBD].textseg != 0;
    case Operation::calc_return_list:
      return last_instance(kListForm) > 0;
    case Operation::screen_file:
      // Read again over itself, so the screen in front stays the one frminmem names.
      return load_forms(kForm1) != 0;
    default:
      return true;
  }
}

bool run(Operation op) {
  switch (op) {
    case Operation::calc_all:
      calc_all();
      return true;
    case Operation::calc_return_list:
      calc_return(last_instance(kListForm));
      return true;
    case Operation::save:
      return todisk(work_file(kSaved).c_str()) != 0;
    case Operation::recall:
      // The clearing is part of each run, so its cost is measured with the read.
      zap_values();
      zap_table4();
      frminmem = 0;
      datainbuff = 0;
      return recall_file(work_file(kSaved).c_str()) != 0;
    case Operation::screen_file:
      return load_screen(kForm1, work_file(formscr).c_str()) != 0;
    case Operation::screen_cache: {
      // Alternates so that every call swaps one screen out and the other in.
      int next = frminmem == kForm1 ? kScheduleBD : kForm1;
      return load_forms(next) != 0;
    }
  }
  return false;
}

const char* operation_name(Operation op) {
  for (const Named& n : kNames)
    if (n.op == op) return n.name;
  return "";
}

// Leaves op untouched when no name matches, so the caller must test the result before using it.
bool operation_of(const char* name, Operation& op) {
  for (const Named& n : kNames) {
    if (std::strcmp(n.name, name) == 0) {
      op = n.op;
      return true;
    }
  }
  return false;
}

}  // namespace de91::bench
