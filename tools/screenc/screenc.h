// The screen compiler: screen sources and the forms list in, screen records and their files out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/tool_files.h"

namespace de91::screenc {

// Faults found in the sources, each reported as "file:line: message".
class Diagnostics {
 public:
  void error(const std::string& file, int line, const std::string& message);
  bool failed() const { return !messages_.empty(); }
  // Writes every fault to standard error.
  void print() const;

 private:
  std::vector<std::string> messages_;
};

enum class ItemKind { text, choice, field_item };

// One text item or field of a page, as the source gave it.
struct Item {
  ItemKind kind = ItemKind::text;
  int line = 0;  // source line, for faults found later
  int row = 0, col = 0;
  // Text items and choices.
  int text_class = 0;
  std::string window;  // the 13-byte window command that precedes the text, or empty
  std::string text;    // CP437 characters as they are shown
  bool raw = false;    // stored character for character: no dictionary words, no repeats
  // Fields.
  int type = 0;  // 0 A ... 9 X
  int width = 0;
  bool is_protected = false;
  bool window_colours = false;
  int supform = 0;
  std::string label;
  std::string name;
};

struct Page {
  int number = 0;
  int line = 0;
  std::vector<Item> items;  // in record order, texts and fields mixed
};

struct ScreenSource {
  std::string file;
  std::vector<Page> pages;
};

// Source characters. decode_utf8 is false on a malformed sequence. plain_char gives the CP437
// code of a printable character; screen_char also refuses the bytes a screen text cannot hold
// (0, the item end, dictionary codes); -1 with the reason in `why`.
bool decode_utf8(std::string_view text, std::u32string& out);
int plain_char(char32_t u, std::string& why);
int screen_char(char32_t u, std::string& why);
bool screen_text(std::u32string_view text, std::string& cp437, std::string& why);

// A attribute list "TYPE [P] [W] [sup=N] [label=L] [width=N] [name=IDENT]" into item; false with
// the reason in `why`. check_field holds the limits every field must keep.
bool parse_field_attrs(std::string_view attr, Item& item, bool& width_given, std::string& why);
bool check_field(const Item& item, std::string& why);

// Screen sources are UTF-8; every character must have a CP437 code that a text may hold.
ScreenSource parse_screen_source(const std::string& file, std::string_view content,
                                 Diagnostics& diag);

// The bytes of a text as a record stores them: repeats, escapes, and the word dictionary when
// `pack`; `first_item` escapes '@' (the window command is honoured only there); `keep_first`
// leaves the first character as itself (a choice's hot key).
struct TextOptions {
  bool pack = true;
  bool repeats = true;
  bool first_item = false;
  bool keep_first = false;
};
std::string encode_text(std::string_view cp437, const TextOptions& options);
// The longest dictionary word at text[at], as its code; 0 when none matches.
int dictionary_match(std::string_view text, size_t at, size_t& length);

// A record compiled from one screen source.
struct Record {
  std::string bytes;
  int label_bytes = 0;             // labels and their NULs
  std::vector<int> label_lines;    // the source line of each label, in record order
  std::vector<int> label_sizes;    // its bytes with the NUL
  std::vector<std::string> names;  // by field number; empty where the source gave none
  std::vector<Item> fields;        // by field number, as the source gave them
};
enum class PoolKind { system, form };
// Checks the record limits; faults go to diag with the line that caused them.
Record write_record(const ScreenSource& source, PoolKind pool, Diagnostics& diag);

// The forms list with every form screen it names compiled.
struct FormType {
  int line = 0;
  std::string name, longdesc;
  char worksheet = ' ';
  int maxcopy = 0;
  std::string screen_file;  // as resolved from the list's folder; empty for none
  Record record;
  bool has_screen = false;
};
struct FormsList {
  std::string file;
  std::vector<FormType> types;
  std::string maforms;  // MAFORMS.S91
  std::string de91;     // DE91.S91
};
FormsList compile_forms_list(const std::string& file, std::string_view content, Diagnostics& diag);
// For a form listed under its own type's code (MABD as type 3): its screen defines the fields
// of that form's binding, in number, names (where given), type letters and text widths. Faults
// name the field's source line, or the list line for the field count.
void check_binding(const std::string& list_file, int type, const FormType& t, Diagnostics& diag);

// Readable listing of the record at `offset` of `bytes`; names by field number when known.
// Returns false when the record is damaged (what could be read is still listed).
bool dump_record(const std::string& bytes, size_t offset, const std::vector<std::string>& names,
                 std::string& out);
// The offsets of a form screen file, then each record it locates.
bool dump_forms_file(const std::string& bytes, const std::vector<std::vector<std::string>>& names,
                     std::string& out);

using tools::read_file;
using tools::write_file;

}  // namespace de91::screenc
