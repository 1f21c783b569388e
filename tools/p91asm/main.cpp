// p91asm: assembles print-format sources into .P91 files, and lists a .P91 file as source.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "laser_image.h"
#include "p91asm.h"

namespace de91::p91asm {

namespace {

// Dispatches the first command-line word to build, dump or laser and turns the outcome into the
// process exit status. Build and dump pass file contents as byte strings through the assembler
// functions, and faults in a source gather in a Diagnostics that is printed to standard error once
// the sources have been processed. Build adds the end mark to what assemble returns; dump takes it
// off a .P91 file before listing, so the two must stay paired.
constexpr int kExitFault = 1;
constexpr int kExitUsage = 2;

// Returns the exit status as well, so a caller can print the help and leave with one return
// statement.
int usage() {
  std::fprintf(stderr,
               "usage: p91asm build --out DIR SRC.p91s...\n"
               "       p91asm dump FILE [--form CODE]\n"
               "       p91asm laser --out DIR SRC.p91s...\n"
               "build writes DIR/<NAME IN UPPER CASE>.P91 for each source; dump lists a .P91 file\n"
               "(or a .p91s source, assembled first) in the source language; laser writes the\n"
               "laser form images of the sources' drawn pages.\n");
  return kExitUsage;
}

bool is_source(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  // The cast to unsigned char is needed because tolower is undefined for negative char values,
  // which non-ASCII bytes in a path can give.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".p91s";
}

// ma1.p91s -> MA1.P91
std::string format_file_name(const std::string& source) {
  std::string stem = std::filesystem::path(source).stem().string();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return stem + ".P91";
}

// The word of a source's form line, or empty.
std::string source_form(const std::string& content) {
  std::istringstream in(content);
  std::string first, word;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    // The test short-circuits on a blank line, and a form line with no word after it does not end
    // the search.
    if (words >> first && first == "form" && words >> word) return word;
  }
  return {};
}

void print(const Diagnostics& diag) {
  for (const std::string& m : diag.messages) std::fprintf(stderr, "%s\n", m.c_str());
}

}  // namespace

bool out_and_sources(const std::vector<std::string>& args, std::string& out_dir,
                     std::vector<std::string>& sources) {
  out_dir.clear();
  sources.clear();
  for (size_t i = 0; i < args.size(); ++i) {
    // A trailing --out with no value fails this test and is then refused as an unknown option; if
    // --out is repeated, the last one wins.
    if (args[i] == "--out" && i + 1 < args.size()) {
      out_dir = args[++i];
    } else if (!args[i].empty() && args[i][0] != '-') {
      sources.push_back(args[i]);
    } else {
      return false;
    }
  }
  return !out_dir.empty();
}

namespace {

int build(const std::vector<std::string>& args) {
  std::string out_dir;
  std::vector<std::string> sources;
  if (!out_and_sources(args, out_dir, sources)) return usage();
  Diagnostics diag;
  // Results are held in memory until every source has been tried, so a fault in one source leaves
  // no file written and one run reports the faults of all.
  std::vector<std::pair<std::string, std::string>> outputs;
  for (const std::string& src : sources) {
    std::string content, bytes;
    if (!read_file(src, content)) {
      diag.messages.push_back(src + ": cannot read");
      continue;
    }
    if (assemble(src, content, bytes, diag))
      outputs.emplace_back((std::filesystem::path(out_dir) / format_file_name(src)).string(),
                           with_end_mark(bytes));
  }
  if (diag.failed()) {
    print(diag);
    return kExitFault;
  }
  for (const auto& [path, bytes] : outputs) {
    if (!write_file(path, bytes)) {
      std::fprintf(stderr, "%s: cannot write\n", path.c_str());
      return kExitFault;
    }
  }
  return 0;
}

int dump(const std::vector<std::string>& args) {
  std::string file, form;
  // Tells --form "" (list fields by number) from no --form at all, where the form is worked out
  // from the input.
  bool form_given = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--form" && i + 1 < args.size()) {
      form = args[++i];
      form_given = true;
    } else if (file.empty() && !args[i].empty() && args[i][0] != '-') {
      file = args[i];
    } else {
      return usage();
    }
  }
  if (file.empty()) return usage();
  if (form_given && !form.empty() && !format_form(form)) {
    std::fprintf(stderr, "unknown form %s\n", form.c_str());
    return kExitUsage;
  }
  std::string content, bytes;
  if (!read_file(file, content)) {
    std::fprintf(stderr, "%s: cannot read\n", file.c_str());
    return kExitFault;
  }
  bool whole = true;
  if (is_source(file)) {
    Diagnostics diag;
    if (!assemble(file, content, bytes, diag)) {
      print(diag);
      return kExitFault;
    }
  } else {
    bytes = content;
    // A missing end mark leaves the bytes unchanged and does not stop the listing; it only adds a
    // warning to the title.
    whole = strip_end_mark(bytes);
  }
  if (!form_given) form = is_source(file) ? source_form(content) : form_of_file_name(file);
  std::string title = "p91asm dump of " + std::filesystem::path(file).filename().string();
  // The second title line brings its own #, which starts a comment in the source language.
  if (!whole) title += "\n# no end mark: the file is cut short or damaged";
  // The listing goes through fputs, not as a printf format, so percent signs in it print as they
  // are.
  std::fputs(disassemble(bytes, form, title).c_str(), stdout);
  return 0;
}

}  // namespace

}  // namespace de91::p91asm

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return de91::p91asm::usage();
  std::string command = args.front();
  args.erase(args.begin());
  if (command == "build") return de91::p91asm::build(args);
  if (command == "dump") return de91::p91asm::dump(args);
  if (command == "laser") return de91::p91asm::laser_command(args);
  return de91::p91asm::usage();
}
