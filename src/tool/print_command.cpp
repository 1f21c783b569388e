#include "tool/print_command.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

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

bool printing_file(const fs::path& p) {
  std::string ext = p.extension().string();
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".P91" || ext == ".DRV" || ext == ".HP";
}

// Copies the print formats, drivers and laser images beside the forms in the work directory,
// where the print run looks for them.
bool copy_printing_files(const std::string& data_dir, const std::string& work, std::string& error) {
  std::error_code ec;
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

}  // namespace

bool print_to_file(const std::string& data_dir, const std::string& out, const PrintSettings& s,
                   std::string& error, bool& out_failed) {
  out_failed = false;
  const int drive = platform::dos_getdrive();
  const std::string work = platform::drive_root(drive);
  if (work.empty()) {
    error = "no work directory";
    return false;
  }
  if (!copy_printing_files(data_dir, work, error)) return false;
  std::snprintf(d_returns, sizeof d_returns, "%c:\\", 'A' + drive);
  std::snprintf(cfile, sizeof cfile, "%s", kPrintName);
  pr_opt1 = '1';
  pr_opt2 = s.mode;
  pr_opt5 = s.other;
  pr_type1 = s.printer;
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
  if (print_loop() != 1) {
    std::string shown = status_line_text();
    error = "printing stopped" + (shown.empty() ? "" : ": " + shown);
    return false;
  }
  std::string printed;
  if (!platform::host_path(print_file, printed)) {
    error = "the print file cannot be found";
    return false;
  }
  std::error_code ec;
  fs::copy_file(printed, out, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    error = "cannot write the file: " + ec.message();
    out_failed = true;
    return false;
  }
  return true;
}

}  // namespace de91::tool
