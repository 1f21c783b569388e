/*
 * Runs a print of the return in memory and turns the result into the outputs asked for. One call
 * fills the work directory with the files the print run reads, and has to come before the first
 * print. After that, each print sets the program's shared print globals, runs its print loop into
 * one print file, and derives every requested output from that same file. Errors travel back as a
 * text in `error` with a false result.
 */
#include "tool/print_command.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "emulator/emulator.h"
#include "forms/forms.h"
#include "platform/platform.h"
#include "print/print.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "tool/tool_session.h"

namespace de91::tool {

namespace fs = std::filesystem;

namespace {

// The name the print file gets in the work directory.
constexpr const char* kPrintName = "PRINT   ";

// The extension is compared in upper case, so "ma1.p91" and "MA1.P91" both match. The cast to
// unsigned char keeps toupper defined for bytes above 127.
bool printing_file(const fs::path& p) {
  std::string ext = p.extension().string();
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".P91" || ext == ".DRV" || ext == ".HP";
}

// Copies the print formats, drivers and laser images beside the forms in the work directory,
// where the print run looks for them.
bool copy_printing_files(const std::string& data_dir, const std::string& work, std::string& error) {
  std::error_code ec;
  // A directory that cannot be opened yields an end iterator, so the body never runs and the check
  // after the loop reports the reason left in ec.
  for (const fs::directory_entry& e : fs::directory_iterator(data_dir, ec)) {
    if (!e.is_regular_file(ec) || !printing_file(e.path())) continue;
    fs::copy_file(e.path(), fs::path(work) / e.path().filename(),
                  fs::copy_options::overwrite_existing, ec);
    if (ec) {
      error = "cannot copy " + e.path().string() + ": " + ec.message();
      return false;
    }
  }
  if (ec) {
    error = "cannot read " + data_dir + ": " + ec.message();
    return false;
  }
  return true;
}

// The page printer program, which draws the PDF and the page images.
constexpr const char* kPagePrinter = "de91-paper";

// Prints the return into the work directory's print file; its host path.
bool print_to_work_file(const PrintSettings& s, std::string& printed, std::string& error) {
  const int drive = platform::dos_getdrive();
  // Drive numbers count from 0 for A, so drive 2 gives "C:\".
  std::snprintf(d_returns, sizeof d_returns, "%c:\\", 'A' + drive);
  std::snprintf(cfile, sizeof cfile, "%s", kPrintName);
  pr_opt1 = '1';
  pr_opt2 = s.mode;
  pr_opt5 = s.other;
  pr_type1 = s.printer;
  // The option is a single digit character: 3 copies become '3'. Only 1 to 9 fit, since 10 would
  // give ':'.
  pr_opt12 = static_cast<char>('0' + s.copies);
  pr_opt13 = s.collate;
  pr_opt10 = 'Y';
  pr_opt11 = 'N';
  pr_opt3 = 'N';
  pr_opt7 = 'N';
  horiz_adj = vert_adj = 0;
  printer_code_override = 'D';
  // Nothing prints without the printer's codes: a driver missing, cut short or damaged stops it.
  if (!printer_defaults()) {
    error = "printing stopped: " + status_line_text();
    return false;
  }
  setup_string();
  // Only a result of 1 counts as a finished print; the status line, when not empty, supplies the
  // reason.
  if (print_loop() != 1) {
    std::string shown = status_line_text();
    error = "printing stopped" + (shown.empty() ? "" : ": " + shown);
    return false;
  }
  if (!platform::host_path(print_file, printed)) {
    error = "the print file cannot be found";
    return false;
  }
  return true;
}

bool write_text(const std::string& printed, char printer_kind, const std::string& to,
                std::string& error) {
  std::ifstream in(printed, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const emulator::Layout layout = emulator::lay_out(bytes, emulator::printer_of_kind(printer_kind));
  // Unknown printer codes are only a warning on stderr; the text is still written.
  if (const std::string unknown = emulator::unknown_codes_report(layout); !unknown.empty())
    std::fprintf(stderr, "de91-tool: %s\n", unknown.c_str());
  const std::string text = emulator::layout_text(layout);
  if (to == "-") {
    // Flushing here brings out a write error that buffering would otherwise hide until exit.
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
      return true;
    error = "cannot write standard output";
    return false;
  }
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing before the test flushes the buffer, so a failure in the last bytes also sets the
  // stream's state.
  out.close();
  if (out) return true;
  error = "cannot write the file";
  return false;
}

// Draws the print file with the page printer: `how` is --pdf FILE or --png DIR.
bool draw(const std::string& printed, char printer_kind, const std::string& how,
          const std::string& where, const std::string& title, std::string& error) {
  const char* printer = emulator::printer_name(emulator::printer_of_kind(printer_kind));
  std::vector<std::string> args = {"--printer", printer, how, where};
  // The title goes only with --pdf; page images take none.
  if (!title.empty() && how == "--pdf") args.insert(args.end(), {"--title", title});
  args.push_back(printed);
  const int status = platform::run_companion(kPagePrinter, args, error);
  if (status == 0) return true;
  // A positive status replaces the error text; with a negative one, `error` stays as run_companion
  // left it.
  if (status > 0) error = std::string(kPagePrinter) + " could not draw the print";
  return false;
}

}  // namespace

bool prepare_printing(const std::string& data_dir, std::string& error) {
  const std::string work = platform::drive_root(platform::dos_getdrive());
  if (work.empty()) {
    error = "no work directory";
    return false;
  }
  return copy_printing_files(data_dir, work, error);
}

bool print_return(const PrintSettings& s, const PrintOutputs& to, std::string& error,
                  std::string& failed) {
  failed.clear();
  std::string printed;
  // A failure here returns with `failed` still empty, before any output is opened.
  if (!print_to_work_file(s, printed, error)) return false;
  if (!to.out.empty()) {
    std::error_code ec;
    fs::copy_file(printed, to.out, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      error = "cannot write the file: " + ec.message();
      failed = to.out;
      return false;
    }
  }
  // Outputs are made in the order out, text, pdf, png, and the first failure ends the run. If the
  // PDF fails, the text is already written and no images are drawn.
  if (!to.text.empty() && !write_text(printed, s.printer, to.text, error)) {
    failed = to.text;
    return false;
  }
  if (!to.pdf.empty() && !draw(printed, s.printer, "--pdf", to.pdf, to.title, error)) {
    failed = to.pdf;
    return false;
  }
  if (!to.png.empty() && !draw(printed, s.printer, "--png", to.png, to.title, error)) {
    failed = to.png;
    return false;
  }
  return true;
}

}  // namespace de91::tool
