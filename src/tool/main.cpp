#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/shell.h"
#include "tool/return_json.h"
#include "tool/tool_session.h"

namespace {

using de91::tool::json;

constexpr const char* kUsage =
    "Usage: de91-tool COMMAND ARGUMENTS [OPTIONS]\n"
    "Batch work on saved 1991 Massachusetts returns (host paths).\n"
    "  export RETURN.MA1                 the saved return as JSON on standard output\n"
    "  import RETURN.json OUT.MA1        write a saved return, as the program's save would\n"
    "  calc   RETURN.MA1|RETURN.json     recompute and print the JSON with the results\n"
    "  print, fedfile                    not available in this version\n"
    "Options:\n"
    "  --data DIR        the forms list and form screens (MAFORMS.S91, DE91.S91) from DIR\n"
    "  --passes N        calc: exactly N recalculation passes (default: until nothing changes,\n"
    "                    at most 10)\n"
    "  --whole-dollars   calc: whole-dollar rounding (else the JSON key \"whole_dol\")\n"
    "  --help, --version\n";

constexpr int kDefaultPasses = 10;
constexpr int kMostPasses = 100;

struct Options {
  std::string command;
  std::vector<std::string> files;
  std::string data_dir;
  int passes = 0;  // 0: until nothing changes
  bool whole_dollars = false;
};

int fail(const std::string& text) {
  std::fprintf(stderr, "de91-tool: %s\n", text.c_str());
  return 1;
}

int usage_error(const std::string& text) {
  fail(text);
  std::fputs("Try 'de91-tool --help'.\n", stderr);
  return 1;
}

bool parse_args(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--data" || a == "--passes") {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      std::string v = argv[++i];
      if (a == "--data") {
        o.data_dir = v;
        continue;
      }
      char* end = nullptr;
      long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || n < 1 || n > kMostPasses) {
        error = "--passes needs a number from 1 to " + std::to_string(kMostPasses);
        return false;
      }
      o.passes = static_cast<int>(n);
    } else if (a == "--whole-dollars") {
      o.whole_dollars = true;
    } else if (a.size() > 1 && a[0] == '-') {
      error = "unknown option " + a;
      return false;
    } else if (o.command.empty()) {
      o.command = a;
    } else {
      o.files.push_back(a);
    }
  }
  return true;
}

bool is_json_path(const std::string& path) {
  if (path.size() < 5) return false;
  std::string ext = path.substr(path.size() - 5);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".json";
}

bool read_json(const std::string& path, json& doc, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the file: " + std::string(std::strerror(errno));
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    error = std::string("not valid JSON: ") + e.what();
    return false;
  }
  return true;
}

void print_json(const json& doc) {
  std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

// Reads a return (a saved return, or JSON by its ".json" name) into memory.
bool load_return(de91::tool::ToolSession& session, const std::string& path, bool& whole,
                 std::string& error) {
  if (!is_json_path(path)) return session.read_return(path, error);
  json doc;
  char setting = 'N';
  if (!read_json(path, doc, error) || !de91::tool::whole_dollars_of(doc, setting, error) ||
      !de91::tool::return_from_json(doc, error))
    return false;
  whole = whole || setting == 'Y';
  return true;
}

int run(const Options& o) {
  size_t wanted = o.command == "import" ? 2 : 1;
  if (o.files.size() != wanted)
    return usage_error(o.command + " takes " + (wanted == 2 ? "two files" : "one file"));
  if (o.command != "calc" && (o.passes != 0 || o.whole_dollars))
    return usage_error("--passes and --whole-dollars belong to calc");
  // The files de91 installs into its program directory, else the ones installed there.
  std::string data_dir = o.data_dir;
  if (data_dir.empty() && !de91::tool::holds_data_files(DE91_DATA_DIR))
    de91::platform::host_path(de91::platform::kProgramDir, data_dir);
  if (data_dir.empty()) data_dir = DE91_DATA_DIR;
  de91::tool::ToolSession session;
  std::string error;
  if (!session.open(data_dir, error)) return fail(error);
  const std::string& in = o.files[0];
  bool whole = o.whole_dollars;
  if (o.command == "import") {
    if (!is_json_path(in)) return fail(in + ": import reads a JSON return (RETURN.json)");
    if (!load_return(session, in, whole, error)) return fail(in + ": " + error);
    if (!session.write_return(o.files[1], error)) return fail(o.files[1] + ": " + error);
    return 0;
  }
  if (!load_return(session, in, whole, error)) return fail(in + ": " + error);
  de91::whole_dol = whole ? 'Y' : 'N';
  json doc;
  if (o.command == "calc") {
    bool exact = o.passes != 0;
    int passes = de91::tool::recalculate(exact ? o.passes : kDefaultPasses, exact, error);
    if (passes < 0 || !de91::tool::return_to_json(doc, error)) return fail(in + ": " + error);
    if (whole) doc["whole_dol"] = "Y";
    doc["results"] = de91::tool::results_json();
    doc["passes"] = passes;
  } else if (!de91::tool::return_to_json(doc, error)) {
    return fail(in + ": " + error);
  }
  print_json(doc);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("de91-tool %s\n", DE91_VERSION);
    return 0;
  }
  if (argc > 1 && (std::strcmp(argv[1], "print") == 0 || std::strcmp(argv[1], "fedfile") == 0))
    return fail(std::string(argv[1]) + " is not available in this version");
  Options o;
  std::string error;
  if (!parse_args(argc, argv, o, error)) return usage_error(error);
  if (o.command.empty()) return usage_error("no command given");
  if (o.command != "export" && o.command != "import" && o.command != "calc")
    return usage_error("unknown command " + o.command);
  return run(o);
}
