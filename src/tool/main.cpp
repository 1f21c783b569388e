/*
 * Turns a command line into work on saved returns. main answers help, version and fedfile itself;
 * for the rest parse_args fills an Options, and run refuses misuse before it opens the one
 * ToolSession that the returns go through in turn. Each return is loaded into memory shared with
 * the calculation and print code, so load, setting of whole_dol, recalculation and output must
 * follow in that order for one return before the next begins. Results go to standard output or
 * files, messages to standard error, and failures of one return are gathered into the exit status.
 */
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "tool/fedfile_command.h"
#include "tool/json_input.h"
#include "tool/print_command.h"
#include "tool/return_json.h"
#include "tool/return_list.h"
#include "tool/tool_session.h"
#include "util/util.h"

namespace {

// The pass limit of 10 and the print choices and defaults are written out here by hand; a change
// to kDefaultPasses or to the characters print_option allows has to be made in this text too.
constexpr const char* kUsage =
    "Usage: de91-tool COMMAND ARGUMENTS [OPTIONS]\n"
    "Batch work on saved 1991 Massachusetts returns (host paths).\n"
    "  list   DIR                        every saved return (*.MA1) of DIR in name order: file,\n"
    "                                    description, form, filing status, tax, refund, balance\n"
    "                                    due (as calc computes them) and when it was saved\n"
    "  export RETURN.MA1 ...             the saved return as JSON on standard output\n"
    "  import RETURN.json OUT.MA1        write a saved return, as the program's save would:\n"
    "                                    recomputed until nothing changes (at most 10 passes)\n"
    "  calc   RETURN.MA1|RETURN.json ... recompute and print the JSON with the results\n"
    "  fedfile TEXT OUT.R91              write a federal return file from a list of values\n"
    "                                    (de91-tool fedfile --help describes the list)\n"
    "  print  RETURN.MA1 --out FILE      print every form of the return into FILE, as the\n"
    "                                    program prints into a print file\n"
    "         RETURN.MA1 --pdf FILE      ... as a PDF of the printed sheets (and/or:)\n"
    "         RETURN.MA1 --png DIR       ... as page images DIR/page-001.png ...\n"
    "         RETURN.MA1 --text FILE     ... as the sheets' text in UTF-8 (\"-\": standard output)\n"
    "Several returns, or a folder (every *.MA1 in it, in list order), for export, calc and print:\n"
    "  export and calc write one JSON document per line (JSON Lines); print writes a file for\n"
    "  each return into the folders --out, --pdf, --text (NAME.prn, NAME.pdf, NAME.txt) and\n"
    "  --png (NAME/page-001.png ...). A return that fails is reported and the others go on;\n"
    "  the exit status is then 1.\n"
    "Options:\n"
    "  --data DIR        the forms list and form screens (MAFORMS.S91, DE91.S91) from DIR\n"
    "  --csv, --json     list: as CSV (RFC 4180) or as a JSON array, not as a table\n"
    "  --passes N        calc: exactly N recalculation passes (default: until nothing changes,\n"
    "                    at most 10)\n"
    "  --whole-dollars   calc: whole-dollar rounding (else the JSON key \"whole_dol\", which\n"
    "                    import follows too)\n"
    "  --as-is           import: the values as the JSON gives them, not recomputed\n"
    "  --mode 1|2|3|4    print: Form 1 and Form 1-NR as draft, data only, laser, graphic (1)\n"
    "  --other 1|2|3     print: the other forms as substitute, data only, laser (1)\n"
    "  --printer 1..6    print: Epson 9-pin, Epson 24-pin, IBM 9-pin, IBM 24-pin, HP LaserJet,\n"
    "                    HP DeskJet (1)\n"
    "  --copies N        print: N copies, 1 to 9 (1)\n"
    "  --collate Y|N     print: Y the copies of each form together, N the whole set repeated (Y)\n"
    "  --help, --version (the version and the folder of the shipped data files)\n";

// The limit for list, import and a calc without --passes, where recalculation may stop earlier
// once nothing changes.
constexpr int kDefaultPasses = 10;
// Bounds --passes alone; parse_args puts this number into its message, so the two stay in step.
constexpr int kMostPasses = 100;

// What parse_args gathers and run reads. Options are accepted beside any command at first; run
// then compares these members with the command, so the order of words on the command line does not
// matter.
struct Options {
  std::string command;
  std::vector<std::string> files;
  // Empty until --data gives a folder; run then picks one itself.
  std::string data_dir;
  // parse_args refuses a typed 0, so 0 can only mean that --passes was not given.
  int passes = 0;  // 0: until nothing changes
  bool whole_dollars = false;
  bool as_is = false;
  de91::tool::ListFormat list = de91::tool::ListFormat::table;
  // Tells a given --csv or --json from the default table, both to refuse a second one and to
  // refuse them outside list.
  bool list_options = false;
  // An empty path means that this output was not asked for.
  de91::tool::PrintOutputs to;
  bool print_options = false;
  de91::tool::PrintSettings print;
};

// A print setting: one character of `allowed`.
bool print_choice(const std::string& name, const std::string& v, const char* allowed, char& dst,
                  std::string& error) {
  // The length is tested first, so v[0] exists and a value such as "12" is refused although both
  // its characters are allowed.
  if (v.size() != 1 || std::strchr(allowed, v[0]) == nullptr) {
    error = name + " needs one of " + allowed;
    return false;
  }
  dst = v[0];
  return true;
}

// Takes one of the nine print options parse_args lets through, with its value. Paths are stored as
// given, and the settings are checked by print_choice; false leaves the reason in error.
bool print_option(const std::string& a, const std::string& v, Options& o, std::string& error) {
  o.print_options = true;
  // Pairs each path option with the member it fills, so the four share one test for an empty
  // value.
  for (auto [name, dst] : {std::pair{"--out", &o.to.out}, {"--pdf", &o.to.pdf},
                           {"--png", &o.to.png}, {"--text", &o.to.text}}) {
    if (a != name) continue;
    *dst = v;
    if (v.empty()) error = a + (a == "--png" ? " needs a folder" : " needs a file");
    return !v.empty();
  }
  if (a == "--mode") return print_choice(a, v, "1234", o.print.mode, error);
  if (a == "--other") return print_choice(a, v, "123", o.print.other, error);
  if (a == "--printer") return print_choice(a, v, "123456", o.print.printer, error);
  if (a == "--collate") return print_choice(a, v, "YN", o.print.collate, error);
  // Only --copies is left here, so a new print option needs its own test above this point. The
  // digit becomes a number by its distance from '0': '3' gives 3.
  char n = 0;
  if (!print_choice(a, v, "123456789", n, error)) return false;
  o.print.copies = n - '0';
  return true;
}

// Returns the exit status 1, so a caller can report and leave in one statement.
int fail(const std::string& text) {
  std::fprintf(stderr, "de91-tool: %s\n", text.c_str());
  return 1;
}

// A computation that held an amount at the limit says so, as it does on the program's status line.
void tell_if_held(const std::string& in) {
  constexpr int kMsgAmountHeld = 46;
  if (de91::amount_held) std::fprintf(stderr, "de91-tool: %s: %s\n", in.c_str(),
                                      de91::msg_table[kMsgAmountHeld] + 1);
}

// 0 once standard output took all that was written to it, else 1 with the reason.
int written_out() {
  // Output is buffered, so a full disk may show only at the flush, while an earlier failed write
  // shows in the stream's error flag; both are tested.
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
  return fail(std::string("standard output: cannot write: ") + std::strerror(errno));
}

// A failure of one return among others: told, and false.
bool reported(const std::string& text) {
  fail(text);
  return false;
}

// What a return's message says when memory ran out for it.
constexpr const char* kNoMemory = "not enough memory for this return";

// One return's work, whose failure for want of memory is that return's failure alone, reported,
// so that the returns after it go on.
template <class Work>
bool within_memory(const std::string& in, Work&& work) {
  // Only a shortage of memory is caught; other exceptions pass on to the caller.
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return reported(in + ": " + kNoMemory);
  }
}

int usage_error(const std::string& text) {
  fail(text);
  std::fputs("Try 'de91-tool --help'.\n", stderr);
  return 1;
}

// Sorts the arguments in one pass: the first bare word is the command, later ones are files. An
// option that needs a value takes the next argument whatever it looks like, so "--text -" works.
// When a value option is repeated, the last one holds.
bool parse_args(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--out" || a == "--pdf" || a == "--png" || a == "--text" || a == "--mode" ||
        a == "--other" || a == "--printer" || a == "--copies" || a == "--collate") {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      if (!print_option(a, argv[++i], o, error)) return false;
    } else if (a == "--data" || a == "--passes") {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      std::string v = argv[++i];
      if (a == "--data") {
        o.data_dir = v;
        continue;
      }
      // end must reach the end of the text, so "5x" is refused, and a number too large for long
      // comes back as the largest or smallest long, which the range test refuses.
      char* end = nullptr;
      long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || n < 1 || n > kMostPasses) {
        error = "--passes needs a number from 1 to " + std::to_string(kMostPasses);
        return false;
      }
      o.passes = static_cast<int>(n);
    } else if (a == "--whole-dollars") {
      o.whole_dollars = true;
    } else if (a == "--as-is") {
      o.as_is = true;
    } else if (a == "--csv" || a == "--json") {
      if (o.list_options) {
        error = "--csv and --json go one at a time";
        return false;
      }
      o.list_options = true;
      o.list = a == "--csv" ? de91::tool::ListFormat::csv : de91::tool::ListFormat::json_array;
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" does not come here, being one character long; it counts as a bare word.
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

// Looks at the last five characters without regard to case, so "A.JSON" is JSON and "A.MA1" is
// not. The contents are not looked at.
bool is_json_path(const std::string& path) {
  if (path.size() < 5) return false;
  std::string ext = path.substr(path.size() - 5);
  // tolower is defined only for unsigned char values and EOF, so a byte above 127 in a path must
  // not reach it as a negative char.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".json";
}

// Reads a return (a saved return, or JSON by its ".json" name) into memory.
bool load_return(de91::tool::ToolSession& session, const std::string& path, bool& whole,
                 std::string& error) {
  // A saved return leaves `whole` as the caller set it; only the JSON path below can change it.
  if (!is_json_path(path)) return session.read_return(path, error);
  session.begin_return();
  de91::tool::JsonDocument& doc = session.json_document();
  char setting = 'N';
  // The steps run left to right and stop at the first failure, which leaves its reason in error;
  // the later two work on the document the first one fills.
  if (!de91::tool::read_json_file(path, doc, error) ||
      !de91::tool::whole_dollars_of(doc, setting, error) ||
      !de91::tool::return_from_json(doc, error))
    return false;
  // The setting in the JSON can turn rounding on but not off: with --whole-dollars given, a JSON
  // that says 'N' is still rounded.
  whole = whole || setting == 'Y';
  return true;
}

namespace fs = std::filesystem;

// The error_code form does not throw. A missing or unreachable path counts as no folder, so it is
// then handled as a file name.
bool is_folder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// The returns the arguments name, a folder standing for its saved returns in list order; false
// with the message when a folder cannot be read.
bool returns_named(const std::vector<std::string>& args, std::vector<std::string>& paths,
                   std::string& error) {
  // The order of the arguments is kept and a return named twice stays twice. A folder without
  // saved returns adds nothing.
  for (const std::string& a : args) {
    if (!is_folder(a)) {
      paths.push_back(a);
      continue;
    }
    std::vector<std::string> in;
    if (!de91::tool::returns_in(a, in, error)) {
      error = a + ": " + error;
      return false;
    }
    paths.insert(paths.end(), in.begin(), in.end());
  }
  return true;
}

// Export or calc of one return onto standard output; false once its failure is reported.
bool json_of(de91::tool::ToolSession& session, const Options& o, const std::string& in,
             de91::tool::FormLayouts& layouts, bool one_line) {
  std::string error;
  // Starts from the option again for each return, so one JSON's setting does not carry over to the
  // next return.
  bool whole = o.whole_dollars;
  if (!load_return(session, in, whole, error)) return reported(in + ": " + error);
  // whole_dol is shared by all returns, so it is set either way, 'N' included, and before the
  // recalculation.
  de91::whole_dol = whole ? 'Y' : 'N';
  de91::tool::JsonTail tail;
  if (o.command == "calc") {
    // With --passes 3 this asks for exactly 3 passes; without it, for up to 10 with exact false,
    // which lets it stop early.
    bool exact = o.passes != 0;
    tail.passes =
        de91::tool::recalculate(exact ? o.passes : kDefaultPasses, exact, layouts, error);
    if (tail.passes < 0) return reported(in + ": " + error);
    tell_if_held(in);
    tail.whole_dol = whole;
    tail.results = true;
  }
  if (!de91::tool::write_return_json(stdout, tail, layouts, error, one_line))
    return reported(in + ": " + error);
  return true;
}

// Where the print of `in` goes: the outputs as given for one return, else each output folder's
// file named after the return.
de91::tool::PrintOutputs print_outputs(const Options& o, const std::string& in, bool many) {
  de91::tool::PrintOutputs to = o.to;
  // For /a/SMITH.MA1 the name is SMITH; with several returns and --pdf out the file is then
  // out/SMITH.pdf, and with --png out the pages go into the folder out/SMITH.
  const std::string name = fs::path(in).stem().string();
  to.title = name;
  if (!many) return to;
  auto in_folder = [&](std::string& dst, const char* ext) {
    // An output not asked for must stay empty, as joining it to a name would turn it into a
    // request.
    if (!dst.empty()) dst = (fs::path(dst) / (name + ext)).string();
  };
  in_folder(to.out, ".prn");
  in_folder(to.pdf, ".pdf");
  in_folder(to.text, ".txt");
  in_folder(to.png, "");
  return to;
}

// The folders a print of several returns writes into, made where they are missing.
bool make_print_folders(const Options& o, std::string& error) {
  for (const std::string& dir : {o.to.out, o.to.pdf, o.to.text, o.to.png}) {
    std::error_code ec;
    if (dir.empty() || is_folder(dir) || (fs::create_directories(dir, ec) && !ec)) continue;
    error = dir + ": cannot make the folder" + (ec ? ": " + ec.message() : std::string());
    return false;
  }
  return true;
}

// Prints one saved return and reports its own failure, so the caller needs only the result. A JSON
// return is refused before anything is read.
bool print_of(de91::tool::ToolSession& session, const Options& o, const std::string& in,
              bool many) {
  std::string error, failed;
  if (is_json_path(in)) return reported(in + ": print reads a saved return (RETURN.MA1)");
  if (!session.read_return(in, error)) return reported(in + ": " + error);
  // The message is put under the name print_return leaves in `failed`, or under the return when it
  // leaves none.
  if (!de91::tool::print_return(o.print, print_outputs(o, in, many), error, failed))
    return reported((failed.empty() ? in : failed) + ": " + error);
  return true;
}

// Lists one folder. A damaged return keeps its row and is also told on standard error, but the
// exit status depends only on whether the folder could be read and the output written.
int list_of(de91::tool::ToolSession& session, const Options& o) {
  const std::string& dir = o.files[0];
  std::vector<std::string> paths;
  std::string error;
  if (!is_folder(dir)) return fail(dir + ": not a folder");
  if (!de91::tool::returns_in(dir, paths, error)) return fail(dir + ": " + error);
  std::vector<de91::tool::ListRow> rows;
  // Kept outside the loop so that the returns share the layouts.
  de91::tool::FormLayouts layouts;
  for (const std::string& p : paths) {
    de91::tool::ListRow row;
    try {
      row = de91::tool::list_row(session, p, kDefaultPasses, layouts);
    } catch (const std::bad_alloc&) {
      // The assignment did not take place, so the row is still as made; it gets the file's name
      // here so that the list can show which return failed.
      row.file = fs::path(p).filename().string();
      row.damaged = kNoMemory;
    }
    if (!row.damaged.empty()) fail(p + ": " + row.damaged);
    rows.push_back(std::move(row));
  }
  const std::string text = de91::tool::list_text(rows, o.list);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return written_out();
}

// Checks the whole command line first, so a misuse ends before the session is opened or a file
// written. Counts on main having let only the five known commands through.
int run(const Options& o) {
  const bool takes_many = o.command == "export" || o.command == "calc" || o.command == "print";
  size_t wanted = o.command == "import" ? 2 : 1;
  if (takes_many ? o.files.empty() : o.files.size() != wanted)
    return usage_error(o.command + " takes " +
                       (takes_many       ? "one file or more"
                        : wanted == 2    ? "two files"
                                         : "one folder"));
  if (o.command != "calc" && (o.passes != 0 || o.whole_dollars))
    return usage_error("--passes and --whole-dollars belong to calc");
  if (o.command != "import" && o.as_is) return usage_error("--as-is belongs to import");
  if (o.command != "list" && o.list_options) return usage_error("--csv and --json belong to list");
  if (o.command != "print" && o.print_options)
    return usage_error(
        "--out, --pdf, --png, --text, --mode, --other, --printer, --copies and --collate belong "
        "to print");
  if (o.command == "print" && o.to.out.empty() && o.to.pdf.empty() && o.to.png.empty() &&
      o.to.text.empty())
    return usage_error("print needs --out FILE, --pdf FILE, --png DIR or --text FILE");
  // Several returns, or a folder of them, give a document or a print for each.
  bool many = o.files.size() > 1;
  // A folder counts as several even when it holds a single return, so the form of the output does
  // not depend on how many files are in it.
  for (const std::string& f : o.files) many = many || (takes_many && is_folder(f));
  if (o.command == "print" && many && o.to.text == "-")
    return usage_error("--text - takes one return; give a folder for several");
  // The files de91 installs into its program directory, else the ones installed there.
  const std::string shipped = de91::platform::shipped_data_dir(DE91_DATA_DIR);
  std::string data_dir = o.data_dir;
  // --data comes first, then the shipped folder if it holds the data files, then the host's path
  // of the program directory. If that path comes out empty, the shipped folder is used after all,
  // and its failure to open gives the message.
  if (data_dir.empty() && !de91::tool::holds_data_files(shipped))
    de91::platform::host_path(de91::platform::kProgramDir, data_dir);
  if (data_dir.empty()) data_dir = shipped;
  de91::tool::ToolSession session;
  std::string error;
  if (!session.open(data_dir, error)) return fail(error);
  if (o.command == "list") return list_of(session, o);
  const std::string& in = o.files[0];
  // For import this starts false, since --whole-dollars was refused above, so the JSON's own
  // setting decides.
  bool whole = o.whole_dollars;
  if (o.command == "import") {
    if (!is_json_path(in)) return fail(in + ": import reads a JSON return (RETURN.json)");
    const bool done = within_memory(in, [&] {
      if (!load_return(session, in, whole, error)) return reported(in + ": " + error);
      // Computed first, as the program's save computes the return before writing it.
      if (!o.as_is) {
        de91::whole_dol = whole ? 'Y' : 'N';
        if (de91::tool::recalculate(kDefaultPasses, false, error) < 0)
          return reported(in + ": " + error);
        tell_if_held(in);
      }
      // reported gives false, so the work fails as a whole when the write does, and the message
      // names the output file rather than the input.
      return session.write_return(o.files[1], error) || reported(o.files[1] + ": " + error);
    });
    return done ? 0 : 1;
  }
  std::vector<std::string> paths;
  // The folders are read before any return is worked on, so an unreadable one ends the run with no
  // output.
  if (!returns_named(o.files, paths, error)) return fail(error);
  bool all_done = true;
  if (o.command == "print") {
    // Done once for all the returns, before the first is read.
    if (!de91::tool::prepare_printing(data_dir, error)) return fail(error);
    if (many && !make_print_folders(o, error)) return fail(error);
    std::set<std::string> names;
    for (const std::string& p : paths) {
      // A second return of the same name would print over the first one's files.
      if (many && !names.insert(fs::path(p).stem().string()).second) {
        all_done = reported(p + ": a return of the same name is printed into the same folders");
        continue;
      }
      // The work stands left of && so that it runs even after an earlier failure; the other way
      // round, the first failure would skip the returns after it.
      all_done = within_memory(p, [&] { return print_of(session, o, p, many); }) && all_done;
    }
    return all_done ? 0 : 1;
  }
  // The form layouts hold for every return, since the form screens stay the same.
  de91::tool::FormLayouts layouts;
  for (const std::string& p : paths)
    all_done = within_memory(p, [&] { return json_of(session, o, p, layouts, many); }) && all_done;
  // written_out comes first so that the output is flushed and checked even when a return has
  // failed.
  return written_out() == 0 && all_done ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The platform setup and the hooks come before any command, fedfile included.
  de91::platform::ignore_file_size_limit();
  de91::install_hooks();
  // Only the first argument is looked at, so "fedfile --help" reaches fedfile_command, and --help
  // further on is an unknown option to parse_args.
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return written_out();
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("de91-tool %s\nShipped data files: %s\n", DE91_VERSION,
                de91::platform::shipped_data_dir(DE91_DATA_DIR).c_str());
    return written_out();
  }
  // Handed over before parse_args, which would refuse options it does not know. The command gets
  // just the arguments after its name: "de91-tool fedfile A B" passes 2 and A, B.
  if (argc > 1 && std::strcmp(argv[1], "fedfile") == 0)
    return de91::tool::fedfile_command(argc - 2, argv + 2);
  Options o;
  std::string error;
  if (!parse_args(argc, argv, o, error)) return usage_error(error);
  if (o.command.empty()) return usage_error("no command given");
  if (o.command != "list" && o.command != "export" && o.command != "import" &&
      o.command != "calc" && o.command != "print")
    return usage_error("unknown command " + o.command);
  // Catches a shortage of memory outside the work on a single return, such as while opening the
  // session or gathering the paths; there the whole run ends.
  try {
    return run(o);
  } catch (const std::bad_alloc&) {
    return fail("not enough memory");
  }
}
