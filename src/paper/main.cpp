// de91-paper: the bytes sent to a printer laid out as its sheets and drawn as PDF, page images or
// text.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "emulator/drawing.h"
#include "emulator/emulator.h"
#include "paper/paper_args.h"
#include "paper/pdf_dir.h"

namespace {

using de91::paper::Output;
using de91::paper::PaperArgs;

// The statuses the shell sees, as kUsage promises: 1 when the arguments were accepted but the work
// failed, 2 when they were refused.
constexpr int kFailed = 1;
constexpr int kBadArguments = 2;

int fail(const std::string& text) {
  std::fprintf(stderr, "de91-paper: %s\n", text.c_str());
  return kFailed;
}

// Borrows fail() for the message but drops its status, so refused arguments give 2 and not 1.
int usage_error(const std::string& text) {
  fail(text);
  std::fputs("Try 'de91-paper --help'.\n", stderr);
  return kBadArguments;
}

// The whole of a file, or of standard input for "-".
bool read_input(const std::string& path, std::string& bytes, std::string& error) {
  const bool standard = path == "-";
  FILE* in = standard ? stdin : std::fopen(path.c_str(), "rb");
  if (!in) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  char block[65536];
  size_t n = 0;
  while ((n = std::fread(block, 1, sizeof block, in)) > 0) bytes.append(block, n);
  // fread returns 0 at the end and on an error alike; ferror tells them apart, so a partly read
  // input is not laid out as if it were whole.
  const bool ok = !std::ferror(in);
  if (!ok)
    error = "cannot read " + (standard ? std::string("standard input") : path) + ": " +
            std::strerror(errno);
  // Closed only after the message is built, since fclose may change errno.
  if (!standard) std::fclose(in);
  return ok;
}

// `text` into a file, or onto standard output for "-".
bool write_text(const std::string& path, const std::string& text, std::string& error) {
  const bool standard = path == "-";
  FILE* out = standard ? stdout : std::fopen(path.c_str(), "wb");
  if (!out) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // Buffered bytes may reach the disk only here, so a full disk can show up in the flush or close
  // and not in fwrite. The call stands before `&& ok` so that the file is closed even after a
  // short write.
  ok = (standard ? std::fflush(out) == 0 : std::fclose(out) == 0) && ok;
  if (!ok)
    error = "cannot write " + (standard ? std::string("standard output") : path) + ": " +
            std::strerror(errno);
  return ok;
}

// Draws into a PDF of its own in the folder: the run's PDF is never removed or overwritten
// by a later run, and a failed drawing leaves no file.
int draw_into_folder(const de91::emulator::Layout& layout, const PaperArgs& args,
                     const de91::emulator::DrawOptions& options) {
  std::string path, error;
  if (!de91::paper::claim_pdf(args.target, args.name, path, error)) return fail(error);
  if (!de91::emulator::draw_pdf(layout, path, options, error)) {
    // The claim left an empty file under this name; removing it frees the name for a later run.
    std::remove(path.c_str());
    return fail(error);
  }
  std::printf("%s\n", path.c_str());
  if (std::fflush(stdout) != 0) return fail("cannot write standard output");
  return 0;
}

int run(const PaperArgs& args) {
  std::string bytes, error;
  if (!read_input(args.input, bytes, error)) return fail(error);
  const de91::emulator::Layout layout = de91::emulator::lay_out(bytes, args.printer);
  // Codes the layout did not know are only a warning on standard error: drawing goes on and the
  // exit status is unaffected.
  if (const std::string unknown = de91::emulator::unknown_codes_report(layout); !unknown.empty())
    std::fprintf(stderr, "de91-paper: %s\n", unknown.c_str());
  de91::emulator::DrawOptions options;
  options.font_dir = args.font_dir;
  options.title = args.title;
  // Unlike --title, a --name is not checked for UTF-8 when parsed, so one that is not leaves the
  // title empty.
  if (options.title.empty() && args.output == Output::pdf_dir && de91::paper::is_utf8(args.name))
    options.title = args.name;
  bool ok = true;
  switch (args.output) {
    case Output::pdf:
      ok = de91::emulator::draw_pdf(layout, args.target, options, error);
      break;
    case Output::pdf_dir:
      // Returns directly, because draw_into_folder reports its own errors and prints the path it
      // wrote.
      return draw_into_folder(layout, args, options);
    case Output::png:
      ok = de91::emulator::draw_png(layout, args.target, args.dpi, options, error);
      break;
    case Output::text:
      ok = write_text(args.target, de91::emulator::layout_text(layout), error);
      break;
    case Output::none:
      break;
  }
  return ok ? 0 : fail(error);
}

}  // namespace

int main(int argc, char** argv) {
  PaperArgs args;
  std::string error;
  if (!de91::paper::parse_args(argc, argv, args, error)) return usage_error(error);
  if (args.help) {
    std::fputs(de91::paper::kUsage, stdout);
    return std::fflush(stdout) == 0 ? 0 : kFailed;
  }
  return run(args);
}
