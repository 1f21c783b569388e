// The returns the benchmarks work on, as saved files built from the JSON returns under data/, and
// a batch-tool session that holds one of them in memory.
#pragma once

#include <string>

#include "tool/tool_session.h"

namespace de91::bench {

enum class Size { typical, full };

// The saved return of that size and the data directory (forms list and form screens) it needs.
std::string return_file(Size size);
std::string data_dir(Size size);
const char* size_name(Size size);

// Opens the session on the return's data directory and reads the return into memory; false with
// the reason.
bool open_return(tool::ToolSession& session, Size size, std::string& error);

// A file on the session's work drive as a DOS path ("W:\BENCH.MA1").
std::string work_file(const char* name);

// The last instance of type t in the return, or -1.
int last_instance(int t);

}  // namespace de91::bench
