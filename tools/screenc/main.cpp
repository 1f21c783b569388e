// screenc: compiles the screen sources and the forms list into the screen files, and lists
// compiled records readably.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "screen/screen_format.h"
#include "screenc.h"

namespace de91::screenc {

namespace {

constexpr int kExitFault = 1;
constexpr int kExitUsage = 2;

int usage() {
  std::fprintf(
      stderr,
      "usage: screenc build --out DIR [--cpp FILE] [--system SRC.scr]... [--forms LIST.lst]\n"
      "       screenc dump FILE [--offset N]\n"
      "       screenc dump FILE --forms\n"
      "A FILE ending in .scr (or .lst with --forms) is compiled first and listed with its "
      "field names.\n");
  return kExitUsage;
}

// Compares case and all, so "X.SCR" does not count as a source. The length test keeps the
// subtraction from wrapping on short names.
bool ends_with(const std::string& s, const char* tail) {
  std::string t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// MASCRN1.scr -> MASCRN1.S91
std::string screen_file_name(const std::string& source) {
  // The folder is dropped along with the extension, so "a/main.scr" and "b/MAIN.scr" both give
  // "MAIN.S91"; build looks for such clashes.
  std::string stem = std::filesystem::path(source).stem().string();
  // toupper is undefined for negative values, which a plain char above 127 can have, hence the
  // cast to unsigned char.
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return stem + ".S91";
}

struct SystemFile {
  std::string source, output;
  Record record;
};

// The line of the label with which a record's labels pass `room` bytes, or 1.
int label_overflow_line(const Record& rec, int room) {
  int used = 0;
  for (size_t k = 0; k < rec.label_lines.size() && k < rec.label_sizes.size(); ++k) {
    used += rec.label_sizes[k];
    if (used > room) return rec.label_lines[k];
  }
  return 1;
}

// Compiles all sources into memory, checks the label pool over the whole set, and writes files
// only if no error was raised. Bad arguments give the usage text, and an unreadable input ends the
// run at once. Compile errors are gathered instead, so one run can report several.
int build(const std::vector<std::string>& args) {
  std::string out_dir, cpp, forms;
  std::vector<std::string> systems;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option that needs a value but stands last matches no branch and ends in the usage text.
    bool has_value = i + 1 < args.size();
    if (a == "--out" && has_value) {
      out_dir = args[++i];
    } else if (a == "--cpp" && has_value) {
      cpp = args[++i];
    } else if (a == "--system" && has_value) {
      systems.push_back(args[++i]);
    } else if (a == "--forms" && has_value) {
      forms = args[++i];
    } else {
      return usage();
    }
  }
  if (out_dir.empty()) return usage();

  Diagnostics diag;
  std::vector<SystemFile> compiled;
  for (const std::string& src : systems) {
    std::string content;
    if (!read_file(src, content)) {
      std::fprintf(stderr, "%s: cannot read\n", src.c_str());
      return kExitFault;
    }
    SystemFile sf;
    sf.source = src;
    sf.output = screen_file_name(src);
    // Two sources with the same output name would overwrite each other, so the later one is
    // reported.
    for (const SystemFile& other : compiled) {
      if (other.output == sf.output)
        diag.error(src, 1, "writes " + sf.output + " as " + other.source + " does");
    }
    sf.record = write_record(parse_screen_source(src, content, diag), PoolKind::system, diag);
    compiled.push_back(sf);
  }
  FormsList list;
  if (!forms.empty()) {
    std::string content;
    if (!read_file(forms, content)) {
      std::fprintf(stderr, "%s: cannot read\n", forms.c_str());
      return kExitFault;
    }
    list = compile_forms_list(forms, content, diag);
  }

  // The system screen files share one place at the start of the label pool; form labels follow.
  int syslabels = 0;
  // Points into `compiled`, which must not grow from here on. The test for null below makes the
  // first file count even when it has no labels.
  const SystemFile* largest = nullptr;
  for (const SystemFile& sf : compiled) {
    if (sf.record.label_bytes > syslabels || !largest) {
      syslabels = sf.record.label_bytes;
      largest = &sf;
    }
  }
  if (largest && syslabels > scrfmt::kLabelPool) {
    diag.error(largest->source, label_overflow_line(largest->record, scrfmt::kLabelPool),
               "labels need " + std::to_string(syslabels) + " bytes, the label pool holds " +
                   std::to_string(scrfmt::kLabelPool));
  } else if (!diag.failed()) {
    // The pool must hold the largest system file plus all forms. System files of 40 and 60 bytes
    // with forms of 30 and 20 need 60 + 30 + 20 = 110. The sum is taken only when nothing has
    // failed, since a rejected list would give a wrong total.
    int total = syslabels;
    for (const FormType& t : list.types) {
      total += t.record.label_bytes;
      if (total > scrfmt::kLabelPool) {
        diag.error(list.file, t.line,
                   "labels need " + std::to_string(total) + " bytes up to this form (" +
                       std::to_string(syslabels) +
                       " for the system screen files), the label pool holds " +
                       std::to_string(scrfmt::kLabelPool));
        // Later forms could only add to the total, so the first one over the limit is the one
        // reported.
        break;
      }
    }
  }
  if (diag.failed()) {
    diag.print();
    return kExitFault;
  }

  std::filesystem::path dir(out_dir);
  // The outputs are gathered before the first write. A failed write stops the loop, and files
  // written before it stay on disk.
  std::vector<std::pair<std::string, std::string>> outputs;
  for (const SystemFile& sf : compiled)
    outputs.emplace_back((dir / sf.output).string(), sf.record.bytes);
  if (!forms.empty()) {
    outputs.emplace_back((dir / "MAFORMS.S91").string(), list.maforms);
    outputs.emplace_back((dir / "DE91.S91").string(), list.de91);
  }
  if (!cpp.empty()) {
    // Hands the program the size of the shared system label area, the same figure used for the
    // pool check above.
    outputs.emplace_back(
        cpp, "#include \"screen/screen.h\"\nnamespace de91 { uint16_t syslabel_size = " +
                 std::to_string(syslabels) + "; }\n");
  }
  for (const auto& [path, bytes] : outputs) {
    if (!write_file(path, bytes)) {
      std::fprintf(stderr, "%s: cannot write\n", path.c_str());
      return kExitFault;
    }
  }
  return 0;
}

// Lists a compiled file, or a source that it compiles first. Only the source route knows field
// names, because records do not store them.
int dump(const std::vector<std::string>& args) {
  std::string file;
  bool forms = false;
  long offset = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--forms") {
      forms = true;
    } else if (a == "--offset" && i + 1 < args.size()) {
      char* end = nullptr;
      // Base 0 accepts decimal, hex with 0x and octal with a leading 0: "0x50" is 80 and "010" is
      // 8. Trailing characters or a negative offset give the usage text.
      offset = std::strtol(args[++i].c_str(), &end, 0);
      if (!end || *end || offset < 0) return usage();
    } else if (file.empty() && !a.empty() && a[0] != '-') {
      file = a;
    } else {
      return usage();
    }
  }
  if (file.empty()) return usage();
  std::string content, out;
  if (!read_file(file, content)) {
    std::fprintf(stderr, "%s: cannot read\n", file.c_str());
    return kExitFault;
  }
  Diagnostics diag;
  bool ok = true;
  if (forms && ends_with(file, ".lst")) {
    FormsList list = compile_forms_list(file, content, diag);
    if (!diag.failed()) {
      std::vector<std::vector<std::string>> names;
      // One entry for each type, with or without a screen, because dump_forms_file looks names up
      // by type number.
      for (const FormType& t : list.types) names.push_back(t.record.names);
      ok = dump_forms_file(list.de91, names, out);
    }
  } else if (!forms && ends_with(file, ".scr")) {
    Record rec = write_record(parse_screen_source(file, content, diag), PoolKind::system, diag);
    if (!diag.failed()) ok = dump_record(rec.bytes, 0, rec.names, out);
  } else if (forms) {
    ok = dump_forms_file(content, {}, out);
  } else {
    ok = dump_record(content, static_cast<size_t>(offset), {}, out);
  }
  if (diag.failed()) {
    diag.print();
    return kExitFault;
  }
  // The listing is printed even when `ok` is false, so the user sees how far the record could be
  // read; the exit code carries the fault.
  std::fwrite(out.data(), 1, out.size(), stdout);
  return ok ? 0 : kExitFault;
}

}  // namespace

}  // namespace de91::screenc

int main(int argc, char** argv) {
  // Skips the program name. The command is then taken off the front, so build and dump see only
  // their own options.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return de91::screenc::usage();
  std::string command = args.front();
  args.erase(args.begin());
  if (command == "build") return de91::screenc::build(args);
  if (command == "dump") return de91::screenc::dump(args);
  return de91::screenc::usage();
}
