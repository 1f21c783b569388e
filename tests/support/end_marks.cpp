/*
 * Passes the bytes to the program's own end-mark functions, so the test files get the marks the
 * program itself writes.
 */
#include "support/end_marks.h"

#include "federal/federal.h"
#include "print/end_marks.h"

namespace de91::test {

std::string whole_format(const std::string& bytes) { return endmark::with_format_mark(bytes); }

std::string whole_driver(const std::string& lines) { return endmark::with_driver_end(lines); }

std::string whole_federal(const std::string& records) { return with_end_record(records); }

}  // namespace de91::test
