#include "calc/calc.h"
#include "tool/return_json.h"
#include "tool/tool_session.h"

namespace de91::tool {

namespace {

// Every value of the return, the summary results included: what a pass may change.
bool snapshot(json& out, std::string& error) {
  if (!return_to_json(out, error)) return false;
  out["results"] = results_json();
  return true;
}

}  // namespace

int recalculate(int limit, bool exact, std::string& error) {
  json before;
  if (!snapshot(before, error)) return -1;
  for (int pass = 1; pass <= limit; ++pass) {
    calc_all();
    json after;
    if (!snapshot(after, error)) return -1;
    if (!exact && after == before) return pass;
    before = std::move(after);
  }
  return limit;
}

}  // namespace de91::tool
