#include "calc/calc.h"
#include "tool/return_json.h"
#include "tool/tool_session.h"

namespace de91::tool {

int recalculate(int limit, bool exact, std::string& error) {
  FormLayouts layouts;
  return recalculate(limit, exact, layouts, error);
}

int recalculate(int limit, bool exact, FormLayouts& layouts, std::string& error) {
  std::string before;
  if (!return_values(before, layouts, error)) return -1;
  std::string after;
  for (int pass = 1; pass <= limit; ++pass) {
    calc_all();
    if (!return_values(after, layouts, error)) return -1;
    if (!exact && after == before) return pass;
    before.swap(after);
  }
  return limit;
}

}  // namespace de91::tool
