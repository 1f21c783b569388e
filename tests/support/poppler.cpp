/*
 * Runs a poppler command through the shell and returns what it prints. Both readers of a PDF go
 * through run, which reports a failed command as a test failure and still returns the text read so
 * far; the page count is then picked out of the pdfinfo text.
 */
#include "support/poppler.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace de91::test {
namespace {

// The standard output of a poppler command; a failure that says what to install when the
// shell cannot find the program.
std::string run(const std::string& program, const std::string& args) {
  const std::string cmd = program + " " + args + " 2>/dev/null";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    ADD_FAILURE() << "cannot run " << program;
    return out;
  }
  char block[4096];
  size_t n = 0;
  while ((n = std::fread(block, 1, sizeof block, p)) > 0) out.append(block, n);
  const int status = pclose(p);
  // The shell exits with 127 when it cannot find a command, which tells a missing package from a
  // command that ran and failed.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
    ADD_FAILURE() << program
                  << " is missing: install poppler-utils (apt-get install poppler-utils)";
  else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    ADD_FAILURE() << cmd << " failed";
  return out;
}

}  // namespace

std::string pdf_info(const std::string& pdf) { return run("pdfinfo", "'" + pdf + "'"); }

std::string info_value(const std::string& info, const std::string& key) {
  const std::string start = key + ":";
  for (size_t at = 0; at < info.size();) {
    size_t end = info.find('\n', at);
    if (end == std::string::npos) end = info.size();
    if (info.compare(at, start.size(), start) == 0) {
      size_t value = info.find_first_not_of(' ', at + start.size());
      // The value must start before the line's end; otherwise a key without a value would take
      // text from the next line.
      return value < end ? info.substr(value, end - value) : "";
    }
    at = end + 1;
  }
  return "";
}

int pdf_pages(const std::string& pdf) {
  const std::string pages = info_value(pdf_info(pdf), "Pages");
  // -1 keeps "no count read" apart from a count of 0.
  return pages.empty() ? -1 : std::atoi(pages.c_str());
}

std::string pdf_text(const std::string& pdf) {
  return run("pdftotext", "-layout -enc UTF-8 '" + pdf + "' -");
}

}  // namespace de91::test
