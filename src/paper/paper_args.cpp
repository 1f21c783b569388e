/*
 * Turns the command line into a PaperArgs in one pass from left to right, then checks the result
 * as a whole. Options with a value are looked up in a table: those that choose an output set it
 * and its target, the others go through a setter that checks the value by itself. Rules between
 * options wait until the pass is over, because a setting may stand before the output it belongs
 * to.
 */
#include "paper/paper_args.h"

#include <cstdlib>
#include <string_view>

#include "platform/platform.h"

namespace de91::paper {

// The dpi range and default are written out here as text, so a change to kFewestDpi, kMostDpi or
// kDefaultDpi has to be made here too.
const char* const kUsage =
    "Usage: de91-paper --printer PRINTER OUTPUT [OPTIONS] [INPUT]\n"
    "Lays out the bytes sent to a printer (INPUT, or standard input when it is \"-\" or not\n"
    "given) as the sheets the printer would print, and draws them.\n"
    "  --printer epson9|epson24|ibm9|ibm24|hp\n"
    "                        Epson 9-pin (ESC/P), Epson 24-pin (ESC/P 2), IBM Proprinter II,\n"
    "                        IBM Proprinter X24E, HP LaserJet and DeskJet (PCL 5)\n"
    "Outputs (one of them):\n"
    "  --pdf FILE            a PDF page for each sheet\n"
    "  --pdf-dir DIR --name NAME\n"
    "                        DIR/NAME.pdf, or NAME-2.pdf, NAME-3.pdf ... when the name is\n"
    "                        taken: never an existing file; the path written is printed\n"
    "  --png DIR             DIR/page-001.png, page-002.png ... (DIR is made when missing)\n"
    "  --text FILE           the sheets as UTF-8 text, a row per line, a form feed between\n"
    "                        sheets (\"-\": standard output)\n"
    "Options:\n"
    "  --dpi N               --png: dots per inch, 10 to 600 (150)\n"
    "  --title T             PDF: the document's title (--pdf-dir: NAME)\n"
    "  --font-dir DIR        PDF and PNG: the DejaVu Sans Mono faces from DIR\n"
    "                        (/usr/share/fonts/truetype/dejavu)\n"
    "  --help\n"
    "Exit status: 0 done, 1 the input, an output or a font failed, 2 bad arguments.\n";

namespace {

// The options that take a value, and the output each chooses.
struct ValueOption {
  std::string_view name;
  Output output;  // Output::none: a setting, not an output
};
// A new setting needs a row here and a branch in set_value; with the row alone its value would be
// accepted and dropped.
constexpr ValueOption kValueOptions[] = {
    {"--printer", Output::none}, {"--pdf", Output::pdf},    {"--pdf-dir", Output::pdf_dir},
    {"--png", Output::png},      {"--text", Output::text},  {"--name", Output::none},
    {"--dpi", Output::none},     {"--title", Output::none}, {"--font-dir", Output::none},
};

// Matches the whole argument, so `--dpi=300` finds nothing and ends as an unknown option.
const ValueOption* value_option(std::string_view a) {
  for (const ValueOption& o : kValueOptions)
    if (o.name == a) return &o;
  return nullptr;
}

bool set_value(std::string_view option, const std::string& v, PaperArgs& args, std::string& error) {
  if (option == "--printer") {
    args.printer_given = emulator::printer_named(v, args.printer);
    if (!args.printer_given) error = "--printer needs one of epson9, epson24, ibm9, ibm24, hp";
    return args.printer_given;
  }
  if (option == "--dpi") {
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    // `300x` stops at the x and is refused. A number too large for long comes back as the type's
    // limit and fails the range test, which is made before the cast to int.
    if (v.empty() || *end != '\0' || n < kFewestDpi || n > kMostDpi) {
      error = "--dpi needs a number from " + std::to_string(kFewestDpi) + " to " +
              std::to_string(kMostDpi);
      return false;
    }
    args.dpi = static_cast<int>(n);
    args.dpi_given = true;
    return true;
  }
  // Refusing empty values lets settings_fit read an empty string as an option not given.
  if (v.empty()) {
    error = std::string(option) + " needs a value";
    return false;
  }
  if (option == "--title" && !is_utf8(v)) {
    error = "--title needs UTF-8 text";
    return false;
  }
  if (option == "--name") args.name = v;
  if (option == "--title") args.title = v;
  if (option == "--font-dir") args.font_dir = v;
  return true;
}

// The settings that belong to other outputs than the one chosen.
bool settings_fit(const PaperArgs& args, std::string& error) {
  // A later test overwrites the message of an earlier one, so with several misfits the last is
  // reported. error must be empty on entry, as the result is read from it.
  const bool pdf = args.output == Output::pdf || args.output == Output::pdf_dir;
  if (args.dpi_given && args.output != Output::png) error = "--dpi belongs to --png";
  if (!args.title.empty() && !pdf) error = "--title belongs to --pdf and --pdf-dir";
  if (!args.font_dir.empty() && args.output == Output::text) error = "--font-dir is not for --text";
  if (!args.name.empty() && args.output != Output::pdf_dir) error = "--name belongs to --pdf-dir";
  if (args.output == Output::pdf_dir && !valid_pdf_name(args.name))
    error = args.name.empty() ? "--pdf-dir needs --name NAME"
                              : "--name takes a file name without '/' that does not begin with '.'";
  return error.empty();
}

}  // namespace

bool is_utf8(const std::string& text) {
  // The loop has no step of its own and relies on decode_utf8 to move i past each character.
  for (size_t i = 0; i < text.size();)
    if (platform::decode_utf8(text, i) < 0) return false;
  return true;
}

bool valid_pdf_name(const std::string& name) {
  return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos;
}

bool parse_args(int argc, char** argv, PaperArgs& args, std::string& error) {
  // Needed besides args.input, whose default `-` looks the same as a `-` given on the command
  // line.
  bool input_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Ends the pass at once, so help works without a printer or an output, though an error further
    // left still wins.
    if (a == "--help" || a == "-h") {
      args.help = true;
      return true;
    }
    if (const ValueOption* o = value_option(a)) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      // Taken whatever it looks like, so `--text -` can name standard output.
      const std::string v = argv[++i];
      if (o->output == Output::none) {
        if (!set_value(o->name, v, args, error)) return false;
        continue;
      }
      if (args.output != Output::none) {
        error = "one output only: --pdf, --pdf-dir, --png or --text";
        return false;
      }
      if (v.empty()) {
        error = a + " needs a value";
        return false;
      }
      args.output = o->output;
      args.target = v;
    } else if (a.size() > 1 && a[0] == '-') {
      error = "unknown option " + a;
      return false;
    } else if (input_given) {
      error = "one input only";
      return false;
    } else {
      args.input = a;
      input_given = true;
    }
  }
  if (!args.printer_given) {
    error = "--printer is needed";
    return false;
  }
  if (args.output == Output::none) {
    error = "an output is needed: --pdf, --pdf-dir, --png or --text";
    return false;
  }
  return settings_fit(args, error);
}

}  // namespace de91::paper
