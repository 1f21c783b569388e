// Print-format source lines into format bytes, with every operand and line limit checked.
#include <array>
#include <set>

#include "p91asm.h"
#include "source_tokens.h"

namespace de91::p91asm {

namespace {

constexpr int kMaxSendable = 255;

// Takes source lines in order through line() and hands over the bytes in finish(). The current
// section, the forms and the column count carry over from line to line, so the order of calls
// matters. Statements add their bytes through emit(), which keeps out_, lines_ and raw_ equally
// long; the final check depends on that.
class Assembler {
 public:
  Assembler(const std::string& file, Diagnostics& diag) : file_(file), diag_(diag) {
    // 0 stands for no form known; fields can then be given by number but not by name.
    forms_.fill(0);
  }

  void line(int number, std::string_view text) {
    // Set before anything else, because fault() and put() both record it.
    line_ = number;
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return;
    // Blanks before the bar are dropped, but what follows it is text to the end of the line,
    // trailing blanks included.
    if (text[start] == '|') {
      text_line(text.substr(start + 1));
      return;
    }
    std::vector<Token> tokens;
    std::string why;
    if (!tokenize(text, tokens, why)) {
      fault(why);
      return;
    }
    // Points at a local vector, so the token readers may be used only while this call runs.
    toks_ = &tokens;
    at_ = 0;
    while (at_ < tokens.size()) {
      if (!statement()) return;  // the rest of a faulty line would only add echoes
    }
  }

  void finish(std::string& out) {
    check_skipped_reading();
    out = out_;
  }

 private:
  void fault(const std::string& message) { diag_.error(file_, line_, message); }

  // Appends an item. A lone "/" just before another item's "/" would join it into a section
  // marker, so a nothing command goes between them.
  void emit(const std::string& bytes, bool raw = false) {
    // A text ending in "/" followed by section 2 gives "/", the nothing command, then "//2". The
    // last byte may also be an operand of value 47, which is kept apart in the same way. Raw bytes
    // are appended as given, with nothing put before them.
    if (!raw && !out_.empty() && static_cast<uint8_t>(out_.back()) == kSlash && !bytes.empty() &&
        static_cast<uint8_t>(bytes[0]) == kSlash)
      put(std::string(1, static_cast<char>(kNop)), false);
    put(bytes, raw);
  }
  void put(const std::string& bytes, bool raw) {
    out_ += bytes;
    lines_.insert(lines_.end(), bytes.size(), line_);
    raw_.insert(raw_.end(), bytes.size(), raw);
  }

  // Bytes of a section read one at a time while it is skipped: any "//" that is not a marker of
  // ours would be taken for one there.
  void check_skipped_reading() {
    // emit() parts slashes between items, but one item can still hold two: check 5 47 47 ends in
    // two bytes of 47 and is reported here. A pair is exempt when either of its bytes was given
    // raw.
    for (size_t i = 0; i + 1 < out_.size();) {
      if (out_[i] == '/' && out_[i + 1] == '/') {
        bool ours = markers_.count(i) != 0;
        if (!ours && !raw_[i] && !raw_[i + 1])
          diag_.error(file_, lines_[i],
                      "the bytes \"//\" here read as a section marker while the section is skipped");
        // Steps over the two slashes and the byte after them, the section digit in a marker, so
        // the scan stays in step with a reader that takes three bytes.
        i += 3;
      } else {
        ++i;
      }
    }
  }

  bool line_mode() const { return section_ != kGraphicSection; }

  // Counts columns except in the graphic section. Exactly kLineColumns is allowed, and going past
  // it is reported once until line_start() resets the flag. The statement still goes on, so later
  // faults on the line are found too.
  void place(int characters) {
    if (!line_mode()) return;
    used_ += characters;
    if (used_ > kLineColumns && !overflow_told_) {
      overflow_told_ = true;
      fault("the line runs past column " + std::to_string(kLineColumns));
    }
  }
  void line_start() {
    used_ = 0;
    overflow_told_ = false;
  }

  bool need_section() {
    // section_ stays 0 until the first section line.
    if (section_) return true;
    fault("a format begins with a section line");
    return false;
  }

  // Text placed as the bytes say: plain characters and dictionary words.
  void place_text(const std::string& bytes) {
    int n = 0;
    for (char c : bytes) {
      auto b = static_cast<uint8_t>(c);
      // A dictionary code is one byte in the output but takes as many columns as its word has
      // letters, so bytes and columns are counted apart.
      n += is_word_code(b) ? static_cast<int>(std::string_view(word_of(b)).size()) : 1;
    }
    // Each "/" goes out as an item of its own, so that two in a row are kept apart.
    size_t from = 0;
    // The text a//b is cut between the slashes into "a/" and "/b", and emit() then puts the
    // nothing command between the two.
    for (size_t k = 1; k <= bytes.size(); ++k) {
      if (k == bytes.size() || (bytes[k] == '/' && bytes[k - 1] == '/')) {
        emit(bytes.substr(from, k - from));
        from = k;
      }
    }
    place(n);
  }

  void text_line(std::string_view text) {
    if (!need_section()) return;
    std::string bytes, why;
    if (!encode_text(text, true, bytes, why)) {
      fault(why);
      return;
    }
    // A bare bar is a blank line and gives just the end-of-line byte, whereas an empty quoted text
    // is a fault.
    if (!bytes.empty()) place_text(bytes);
    end_of_line();
  }

  void end_of_line() {
    emit(std::string(1, static_cast<char>(kEndOfLine)));
    line_start();
  }

  // Gives null at the end of the line without moving on, so callers test the pointer and report
  // the missing operand.
  const Token* next() { return at_ < toks_->size() ? &(*toks_)[at_++] : nullptr; }
  const Token* peek() const { return at_ < toks_->size() ? &(*toks_)[at_] : nullptr; }

  bool number(const std::string& what, int lo, int hi, int& value) {
    const Token* t = next();
    if (!t || t->kind != Token::word || !is_number(t->value)) {
      fault(what + " needs a number");
      return false;
    }
    value = std::stoi(t->value);
    if (value < lo || value > hi) {
      fault(what + " " + t->value + " is outside " + std::to_string(lo) + " to " +
            std::to_string(hi));
      return false;
    }
    return true;
  }

  // 'c' or a byte number.
  bool character(const std::string& what, int& value) {
    const Token* t = peek();
    // The token is only peeked at, because number() takes it itself. '/' and 47 therefore give the
    // same byte.
    if (t && t->kind == Token::word) return number(what, 0, kMaxSendable, value);
    ++at_;
    std::string bytes, why;
    if (!t || t->kind != Token::character) {
      fault(what + " needs a character in single quotes or a byte number");
      return false;
    }
    if (!plain_bytes(t->value, bytes, why) || bytes.size() != 1) {
      fault(what + " needs one character" + (why.empty() ? "" : ": " + why));
      return false;
    }
    value = static_cast<uint8_t>(bytes[0]);
    return true;
  }

  bool field_number(const std::string& what, int& f) {
    const Token* t = next();
    if (!t || t->kind != Token::word) {
      fault(what + " needs a field name or number");
      return false;
    }
    // The form is looked up by the current section, since a special value may have switched it
    // there.
    int form = forms_[static_cast<uint8_t>(section_)];
    if (is_number(t->value)) {
      f = std::stoi(t->value);
      // Without a form, the limit is what fits in the operand byte, 0 to 255; with one, it is the
      // form's own field count.
      int count = form ? form_field_count(form) : kMaxSendable + 1;
      if (f >= count) {
        fault("field " + t->value + " is outside 0 to " + std::to_string(count - 1) +
              (form ? " of form " + std::string(form_code_of(form)) : std::string()));
        return false;
      }
      return true;
    }
    if (!form) {
      fault("field " + t->value + ": field names need a form line (or write the number)");
      return false;
    }
    f = field_by_name(form, t->value);
    if (f < 0) {
      fault("form " + form_code_of(form) + " has no field " + t->value);
      return false;
    }
    return true;
  }

  // A name for a special value or a laser image: a word, or quoted; then its "*".
  bool name(const std::string& what, bool known_only, std::string& bytes) {
    const Token* t = next();
    std::string why;
    if (!t || t->kind == Token::character) {
      fault(what + " needs a name");
      return false;
    }
    if (t->kind == Token::word) {
      bytes = t->value;
      // Just the bare word is checked against the known names; a quoted one is accepted as
      // written.
      if (known_only && !known_special(bytes)) {
        fault("unknown special name " + bytes + " (in double quotes it places eight blanks)");
        return false;
      }
    } else if (!plain_bytes(t->value, bytes, why)) {
      fault(what + ": " + why);
      return false;
    }
    if (bytes.empty()) {
      fault(what + " needs a name");
      return false;
    }
    if (bytes.find(static_cast<char>(kNameEnd)) != std::string::npos) {
      fault(what + " name cannot hold \"*\", which ends it");
      return false;
    }
    // The ending "*" counts against the room, so a name may have at most kNameRoom - 1 bytes.
    if (bytes.size() + 1 > static_cast<size_t>(kNameRoom)) {
      fault(what + " name with its \"*\" takes " + std::to_string(bytes.size() + 1) +
            " bytes, more than " + std::to_string(kNameRoom));
      return false;
    }
    for (char c : bytes) {
      if (static_cast<uint8_t>(c) < ' ') {
        fault(what + " name holds a control character");
        return false;
      }
    }
    return true;
  }

  static std::string cmd(int b) { return std::string(1, static_cast<char>(b)); }
  static std::string cmd(int b, int operand) { return cmd(b) + cmd(operand); }

  // line() calls this with a token left, so next() cannot be null here. A false result means the
  // fault has been reported and the rest of the line is dropped.
  bool statement() {
    const Token& t = *next();
    if (t.kind == Token::text) return text(t, true);
    if (t.kind == Token::character) {
      fault("a character in single quotes stands only after a command");
      return false;
    }
    const std::string& w = t.value;
    if (w == "form") return form_line();
    if (w == "section") return section();
    if (w == "bytes") return raw_bytes();
    // form, section and bytes are handled above this test because they may stand before the first
    // section.
    if (!need_section()) return false;
    if (w == "raw") {
      const Token* s = next();
      if (!s || s->kind != Token::text) {
        fault("raw needs a text in double quotes");
        return false;
      }
      return text(*s, false);
    }
    if (w == "eol") {
      end_of_line();
      return true;
    }
    if (w == "cr") {
      emit(cmd(kCarriageReturn));
      line_start();
      return true;
    }
    if (w == "endpage") {
      emit(cmd(kPageEnd));
      line_start();
      return true;
    }
    if (w == "reset") {
      emit(cmd(kReset));
      return true;
    }
    if (w == "nop") {
      emit(cmd(kNop));
      return true;
    }
    if (w == "chr") {
      int b;
      if (!number("chr", 0, kMaxSendable, b)) return false;
      // A command or dictionary code would not be read back as a single character, so those values
      // are refused.
      if (!is_text_byte(b)) {
        fault("chr " + std::to_string(b) + " is " +
              (is_word_code(b) ? "a dictionary word" : "a command") + ", not a text byte");
        return false;
      }
      emit(cmd(b));
      place(1);
      return true;
    }
    if (w == "col") {
      int n;
      if (!number("col", first_column(section_), kLineColumns, n)) return false;
      emit(cmd(kColumn, n));
      // The columns before n count as used: after col 10, three characters bring the count to 9 +
      // 3 = 12. Going back to a lower column lowers the count.
      if (line_mode()) used_ = n - 1;
      return true;
    }
    if (w == "field" || w == "value") {
      int f;
      if (!field_number(w, f)) return false;
      emit(cmd(w == "field" ? kField : kValue, f));
      place(field_width(forms_[static_cast<uint8_t>(section_)], f));
      return true;
    }
    if (w == "check") return check();
    if (w == "special") {
      std::string n;
      if (!name("special", true, n)) return false;
      emit(cmd(kSpecial) + n + cmd(kNameEnd));
      // Fields named after this in the same section resolve against the new form; the other
      // sections keep theirs.
      if (int to = switch_form(n)) forms_[static_cast<uint8_t>(section_)] = to;
      place(special_width(n));
      return true;
    }
    if (w == "laser") {
      std::string n;
      if (!name("laser", false, n)) return false;
      emit(cmd(kLaser) + n + cmd(kNameEnd));
      return true;
    }
    if (w == "page") return page();
    if (w == "code") return code();
    if (w == "underline") {
      const Token* s = next();
      if (!s || s->kind != Token::word || (s->value != "on" && s->value != "off")) {
        fault("underline needs on or off");
        return false;
      }
      emit(cmd(s->value == "on" ? kUnderlineOn : kUnderlineOff));
      return true;
    }
    if (w == "repeat") {
      int c, n;
      if (!character("repeat", c) || !number("repeat count", 1, kMaxRepeat, n)) return false;
      // The count is stored less one: repeat '-' 10 writes a count byte of 9 but takes 10 columns.
      emit(cmd(kRepeat, c) + cmd(n - 1));
      place(n);
      return true;
    }
    if (w == "send") {
      int b;
      if (!number("send", 0, kMaxSendable, b)) return false;
      if (!is_send_byte(b)) {
        fault("send " + std::to_string(b) + ": only 222, 224 and 245 to 254 go out as they are");
        return false;
      }
      emit(cmd(b));
      return true;
    }
    fault("unknown word " + w);
    return false;
  }

  bool text(const Token& t, bool pack) {
    if (!need_section()) return false;
    std::string bytes, why;
    if (!encode_text(t.value, pack, bytes, why)) {
      fault(why);
      return false;
    }
    if (bytes.empty()) {
      fault("an empty text");
      return false;
    }
    place_text(bytes);
    return true;
  }

  bool form_line() {
    const Token* t = next();
    if (!t || t->kind != Token::word) {
      fault("form needs a form code");
      return false;
    }
    // Output may exist even without a section, from a bytes line, and that too makes a form line
    // come too late.
    if (form_given_ || !out_.empty()) {
      fault("the form line comes once, before the first section");
      return false;
    }
    int type = format_form(t->value);
    if (!type) {
      fault("unknown form " + t->value);
      return false;
    }
    form_given_ = true;
    // The form applies to every section until a special value switches one of them.
    forms_.fill(type);
    return true;
  }

  bool section() {
    int n;
    if (!number("section", 1, 4, n)) return false;
    // Worked out before emit(), which adds a nothing command when the output ends in "/". With 10
    // bytes ending in "/", that command lands at 10 and the marker at 11. A wrong position would
    // make the final check report this marker as a stray one.
    markers_.insert(out_.size() + (!out_.empty() && out_.back() == '/' ? 1 : 0));
    section_ = static_cast<char>('0' + n);
    emit(std::string("//") + section_);
    line_start();
    return true;
  }

  bool raw_bytes() {
    std::string bytes;
    // Takes numbers up to the first token that is not one; what follows is read as further
    // statements. These bytes do not advance the column count.
    while (peek() && peek()->kind == Token::word && is_number(peek()->value)) {
      int b;
      if (!number("bytes", 0, kMaxSendable, b)) return false;
      bytes += static_cast<char>(b);
    }
    if (bytes.empty()) {
      fault("bytes needs byte numbers");
      return false;
    }
    emit(bytes, true);
    return true;
  }

  bool check() {
    // The spare byte may be left out, and then kCheckSpare is used.
    int f, c, spare = kCheckSpare;
    if (!field_number("check", f) || !character("check mark", c)) return false;
    const Token* t = peek();
    // Another character or number can only be the spare, since no statement begins with one. A
    // word or a quoted text is left for the next statement.
    if (t && (t->kind == Token::character || (t->kind == Token::word && is_number(t->value)))) {
      if (!character("check spare", spare)) return false;
    }
    // The order differs from the source: the mark is written first there, but the spare byte comes
    // before it in the output.
    emit(cmd(kCheck, f) + cmd(spare) + cmd(c));
    place(1);
    return true;
  }

  bool page() {
    const Token* t = next();
    int p = -1;
    if (t && t->kind == Token::word && t->value.size() == 1) {
      // The word stands for its character, not its number: page 1 writes the byte 49, and page 12
      // is refused for its length.
      p = static_cast<uint8_t>(t->value[0]);
    } else if (t && t->kind == Token::character) {
      // Puts the token back so that character() can read and check it.
      --at_;
      if (!character("page", p)) return false;
    }
    if (p < 0) {
      fault("page needs its page character (page 1)");
      return false;
    }
    emit(cmd(kPageStart, p));
    line_start();
    return true;
  }

  bool code() {
    const Token* t = next();
    if (!t || t->kind != Token::word) {
      fault("code needs a slot letter or name");
      return false;
    }
    char letter = 0;
    // Slot names are compared exactly. A single character that matched none is then taken as a
    // letter in either case, so code e means slot E.
    for (const CodeSlotName& n : kCodeSlotNames)
      if (t->value == n.name) letter = n.letter;
    if (!letter && t->value.size() == 1)
      letter = static_cast<char>(std::toupper(static_cast<unsigned char>(t->value[0])));
    if (!letter) {
      fault("code " + t->value + " is neither a slot letter nor a slot name");
      return false;
    }
    for (const CodeCommand& c : kCodeCommands) {
      if (c.letter == letter) {
        emit(cmd(c.byte));
        return true;
      }
    }
    // Slots that belong to other statements get a message pointing to the one that sends them.
    std::string why = letter == 'C' || letter == 'D' ? "is sent by underline on and off"
                      : letter == 'K'                ? "is sent only by reset"
                                                     : "is sent by no command";
    fault("code " + std::string(1, letter) + " " + why);
    return false;
  }

  const std::string& file_;
  Diagnostics& diag_;
  int line_ = 0;
  std::string out_;
  std::vector<int> lines_;  // the source line of every byte
  std::vector<bool> raw_;   // bytes given by number, exempt from the marker check
  std::set<size_t> markers_;
  char section_ = 0;
  bool form_given_ = false;
  std::array<int, 256> forms_;  // the form named fields resolve to, by section mark
  int used_ = 0;                // columns of the line placed so far, as far as they are known
  bool overflow_told_ = false;
  const std::vector<Token>* toks_ = nullptr;
  size_t at_ = 0;
};

}  // namespace

// Lines are numbered from 1, and a line feed at the end does not start another line. The output is
// filled in even when there are faults, so the caller must go by the result. Messages already in
// diag before the call also make it false.
bool assemble(const std::string& file, std::string_view source, std::string& out,
              Diagnostics& diag) {
  Assembler a(file, diag);
  int number = 0;
  for (size_t start = 0; start < source.size();) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view text = source.substr(start, end - start);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    a.line(++number, text);
    // For a last line without a line feed this goes one past the end, which stops the loop.
    start = end + 1;
  }
  a.finish(out);
  return !diag.failed();
}

}  // namespace de91::p91asm
