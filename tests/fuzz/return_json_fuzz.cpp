// A JSON return as de91-tool import takes it: parsed, brought into memory form by form, exported
// and imported once more, written as a saved return, then recomputed and written out as JSON.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_drive.h"
#include "return_checks.h"
#include "shell/shell.h"
#include "tool/return_json.h"
#include "tool/tool_session.h"

using namespace de91;

namespace {

// Made once the platform's file tables exist and closed at exit before they go, since the order
// of static objects across files is not fixed.
tool::ToolSession* session = nullptr;

void close_session() {
  delete session;
  session = nullptr;
}
std::string out_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::make_drive();
  out_path = fuzz::host_path("OUT.MA1");
  session = new tool::ToolSession;
  std::atexit(close_session);
  std::string error;
  if (!session->open(DE91_DATA_DIR, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const tool::json doc = tool::json::parse(text, nullptr, false);
  // What de91-tool's reader takes, the library takes as the same values.
  tool::json read;
  std::string error;
  if (tool::parse_json(text, read, error) && (doc.is_discarded() || read != doc)) std::abort();
  if (doc.is_discarded()) return 0;
  char setting = 'N';
  if (!tool::whole_dollars_of(doc, setting, error) || !tool::return_from_json(doc, error)) {
    // Refused from the reader's document too, with the same message.
    tool::JsonDocument document;
    std::string why;
    char ignored = 'N';
    if (tool::parse_json(text, document, why) && tool::whole_dollars_of(document, ignored, why) &&
        tool::return_from_json(document, why))
      std::abort();
    if (why != error && why.find("appears twice") == std::string::npos) std::abort();
    return 0;
  }
  if (!fuzz::return_consistent()) std::abort();
  {
    // Imported from the reader's document, the return exports alike.
    tool::json by_library, by_reader;
    tool::JsonDocument document;
    char same = 'N';
    if (!tool::return_to_json(by_library, error)) return 0;
    if (tool::parse_json(text, document, error)) {
      if (!tool::whole_dollars_of(document, same, error) || same != setting ||
          !tool::return_from_json(document, error) || !tool::return_to_json(by_reader, error) ||
          by_reader != by_library)
        std::abort();
    }
  }
  // What was imported exports to JSON that imports to the same return.
  tool::json first, second;
  if (!tool::return_to_json(first, error)) return 0;
  if (!tool::return_from_json(first, error) || !tool::return_to_json(second, error) ||
      first != second)
    std::abort();
  if (!session->write_return(out_path, error)) return 0;
  whole_dol = setting;
  if (tool::recalculate(2, true, error) < 0) return 0;
  tool::json computed;
  if (tool::return_to_json(computed, error)) {
    computed["results"] = tool::results_json();
    (void)computed.dump(2, ' ', false, tool::json::error_handler_t::replace);
  }
  return 0;
}
