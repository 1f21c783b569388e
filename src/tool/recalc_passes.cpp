/*
 * Recalculates the return until a pass leaves its state unchanged or, with exact set, for the full
 * limit; a state that cannot be read gives -1.
 */
#include <utility>

#include "calc/calc.h"
#include "tool/return_json.h"
#include "tool/tool_session.h"

namespace de91::tool {

int recalculate(int limit, bool exact, std::string& error) {
  FormLayouts layouts;
  return recalculate(limit, exact, layouts, error);
}

int recalculate(int limit, bool exact, FormLayouts& layouts, std::string& error) {
  ReturnState before;
  if (!before.take(layouts, error)) return -1;
  ReturnState after;
  for (int pass = 1; pass <= limit; ++pass) {
    calc_all();
    if (!after.take(layouts, error)) return -1;
    // The confirming pass counts too: values last changed by pass 2 return 3.
    if (!exact && after.same_as(before, layouts)) return pass;
    std::swap(before, after);
  }
  return limit;
}

}  // namespace de91::tool
