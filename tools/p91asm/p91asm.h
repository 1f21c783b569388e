// The print-format assembler: readable print-format sources in, the .P91 byte programs the
// format interpreter plays out, and the way back for review.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/tool_files.h"
#include "print/format_language.h"

namespace de91::p91asm {

// Bytes of the format language.
using namespace format;

inline constexpr char kGraphicSection = '4';  // played straight to the printer, no line buffer
inline constexpr int kLineColumns = 199;  // the interpreter's line buffer
// The lowest column operand of a section: a drawn line (section 1) has no adjustment that could
// make column 0 land inside the line; elsewhere it is column 1 less the adjustment, or column 1.
inline constexpr int first_column(char section) { return section == '1' ? 1 : 0; }
inline constexpr int kNameRoom = 90;      // a name and its "*" share the 90-byte edit buffer
inline constexpr int kMaxRepeat = 256;    // the count byte holds the characters placed less one
inline constexpr uint8_t kCheckSpare = ' ';  // the ignored middle operand of a check mark

// The commands that send one slot of the printer's code table, by the slot's letter.
struct CodeCommand {
  uint8_t byte;
  char letter;
};
inline constexpr CodeCommand kCodeCommands[] = {{229, 'L'}, {230, 'M'}, {231, 'I'},
                                                {232, 'J'}, {233, 'E'}, {234, 'F'},
                                                {235, 'G'}, {236, 'A'}, {237, 'B'}};
// What each code slot does, for drivers and formats alike; `code` takes the name or the letter.
// Slots H, N and O have no use and so no name.
struct CodeSlotName {
  char letter;
  const char* name;
};
inline constexpr CodeSlotName kCodeSlotNames[] = {
    {'A', "ten-cpi"},          {'B', "condensed"},        {'C', "underline-on"},
    {'D', "underline-off"},    {'E', "emphasized-on"},    {'F', "emphasized-off"},
    {'G', "double-strike-on"}, {'I', "double-width-on"},  {'J', "double-width-off"},
    {'K', "double-strike-off"}, {'L', "italic-on"},       {'M', "italic-off"},
};
// Bytes that go to the printer as they stand.
inline constexpr bool is_send_byte(int b) { return b == 222 || b == 224 || (b >= 245 && b <= 254); }

// Faults found in a source, each as "file:line: message".
struct Diagnostics {
  std::vector<std::string> messages;
  void error(const std::string& file, int line, const std::string& message) {
    messages.push_back(file + ":" + std::to_string(line) + ": " + message);
  }
  bool failed() const { return !messages.empty(); }
};

// Forms and names. Types are the system's form types; 0 stands for "no form known".
// The form a format names with its `form` line: a form code, or a shared format's print name
// (its first member).
int format_form(std::string_view code);
// The form a special name switches to, or 0 for a name that places a value.
int switch_form(std::string_view special);
bool known_special(std::string_view special);
int form_field_count(int type);
// Field number of a record field name ("line2", "lamt[3]") on form `type`, or -1.
int field_by_name(int type, std::string_view name);
// The name field `f` of `type` is written by, or empty when a number must be written.
std::string field_name(int type, int f);
// The fewest characters the field's value takes on a line (its screen may give it more).
int field_width(int type, int f);
// The fewest characters a special name places.
int special_width(std::string_view special);
std::string form_code_of(int type);
// The `form` word a file name implies ("DOTMA1.P91" -> "MA1", "MABDF.P91" -> "MABDF"), or empty.
std::string form_of_file_name(const std::string& path);

// Text. A format's text byte is any byte but a dictionary word's or a command's; bytes below 32
// are written by number.
bool is_word_code(int b);
const char* word_of(int b);
bool is_text_byte(int b);
// Source text (UTF-8, with \ escapes and {word} for an explicit dictionary word) into format
// bytes; `pack` chooses dictionary words for the rest of it. False with the reason in `why`.
bool encode_text(std::string_view source, bool pack, std::string& out, std::string& why);
// The plain characters in format bytes with dictionary words chosen, longest word first.
std::string pack_words(std::string_view cp437);
// Format text bytes as source text: words spelled out (`explicit_words` false) or as {word};
// quotes escaped when `quoted`.
std::string render_text(std::string_view bytes, bool explicit_words, bool quoted);
// The bytes of a quoted name or character: escapes resolved, characters in CP437.
bool plain_bytes(std::string_view source, std::string& out, std::string& why);
// A character operand as UTF-8, or -1 when it has no single CP437 byte.
int char_byte(std::string_view utf8);

// Assembles a source; false when it has faults (all reported to `diag`).
bool assemble(const std::string& file, std::string_view source, std::string& out,
              Diagnostics& diag);
// The source that assembles to `bytes` again. `form` (a `form` line's word, or empty for field
// numbers) names the fields.
std::string disassemble(std::string_view bytes, const std::string& form, const std::string& title);

// A format file's bytes: the assembled bytes and the end mark the interpreter checks.
std::string with_end_mark(const std::string& bytes);
// Takes a matching end mark off a format file's bytes; false, the bytes unchanged, when there is
// none (a file cut short or damaged).
bool strip_end_mark(std::string& bytes);

using tools::read_file;
using tools::write_file;

}  // namespace de91::p91asm
