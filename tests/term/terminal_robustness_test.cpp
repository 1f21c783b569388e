// The program under each kind of terminal it meets: every key arrives as its code, the colours
// suit the terminal, a form outlives a window too small for it, and the terminal is given back
// however the program ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/temp_drive.h"
#include "support/tmux.h"

namespace de91::test {
namespace {

// The values of TERM. Each TEST_P below runs once for each of them; the colour test also sorts
// them by name, so a new entry must fit its choice of depth.
constexpr const char* kTerms[] = {"xterm-256color", "screen-256color", "tmux-256color", "linux",
                                  "vt100"};
// Only a part of the notice. It is expected for too few rows as well, as at 80 x 24, though these
// words speak of columns.
constexpr const char* kSmallNotice = "needs a terminal of at least 80 columns";

// A key and the code the program must show for it. In the key table tmux_key is a tmux key name;
// the Linux console test puts raw bytes there, which then serve only for failure messages.
struct KeyCase {
  const char* tmux_key;
  int code;
};

// Every named key, as tmux sends it, with the code the program must read.
constexpr KeyCase kKeys[] = {
    {"C-a", 1}, {"C-b", 2}, {"C-c", 3}, {"C-d", 4}, {"C-e", 5}, {"C-f", 6}, {"C-g", 7},
    {"BSpace", key::BS}, {"Tab", key::TAB}, {"C-j", 10}, {"C-k", 11}, {"C-l", 12},
    {"Enter", key::ENTER}, {"C-n", 14}, {"C-o", 15}, {"C-p", 16}, {"C-q", 17}, {"C-r", 18},
    {"C-s", 19}, {"C-t", 20}, {"C-u", 21}, {"C-v", 22}, {"C-w", 23}, {"C-x", 24}, {"C-y", 25},
    {"C-z", 26}, {"Space", ' '}, {"a", 'a'}, {"~", '~'}, {"<", '<'}, {"é", 130},

    {"F1", key::fkey(1)}, {"F2", key::fkey(2)}, {"F3", key::fkey(3)}, {"F4", key::fkey(4)},
    {"F5", key::fkey(5)}, {"F6", key::fkey(6)}, {"F7", key::fkey(7)}, {"F8", key::fkey(8)},
    {"F9", key::fkey(9)}, {"F10", key::F10}, {"F11", key::F11}, {"F12", key::F12},
    {"BTab", key::SHIFT_TAB},

    {"S-F1", key::SHIFT_F1}, {"S-F2", key::SHIFT_F1 + 1}, {"S-F3", key::SHIFT_F1 + 2},
    {"S-F4", key::SHIFT_F1 + 3}, {"S-F5", key::SHIFT_F1 + 4}, {"S-F6", key::SHIFT_F1 + 5},
    {"S-F7", key::SHIFT_F1 + 6}, {"S-F8", key::SHIFT_F1 + 7}, {"S-F9", key::SHIFT_F1 + 8},
    {"S-F10", key::SHIFT_F1 + 9},
    {"C-F1", key::CTRL_F1}, {"C-F2", key::CTRL_F1 + 1}, {"C-F3", key::CTRL_F1 + 2},
    {"C-F4", key::CTRL_F1 + 3}, {"C-F5", key::CTRL_F1 + 4}, {"C-F6", key::CTRL_F1 + 5},
    {"C-F7", key::CTRL_F1 + 6}, {"C-F8", key::CTRL_F1 + 7}, {"C-F9", key::CTRL_F1 + 8},
    {"C-F10", key::CTRL_F1 + 9},
    {"M-F1", key::ALT_F1}, {"M-F2", key::ALT_F1 + 1}, {"M-F3", key::ALT_F1 + 2},
    {"M-F4", key::ALT_F1 + 3}, {"M-F5", key::ALT_F1 + 4}, {"M-F6", key::ALT_F1 + 5},
    {"M-F7", key::ALT_F1 + 6}, {"M-F8", key::ALT_F1 + 7}, {"M-F9", key::ALT_F1 + 8},
    {"M-F10", key::ALT_F1 + 9},

    {"Home", key::HOME}, {"Up", key::UP}, {"PPage", key::PGUP}, {"Left", key::LEFT},
    {"Right", key::RIGHT}, {"End", key::END}, {"Down", key::DOWN}, {"NPage", key::PGDN},
    {"IC", key::INS}, {"DC", key::DEL},
    {"C-Left", key::CTRL_LEFT}, {"C-Right", key::CTRL_RIGHT}, {"C-End", key::CTRL_END},
    {"C-NPage", key::CTRL_PGDN}, {"C-Home", key::CTRL_HOME}, {"C-PPage", key::CTRL_PGUP},

    {"M-a", key::alt_letter('A')}, {"M-b", key::alt_letter('B')}, {"M-c", key::alt_letter('C')},
    {"M-d", key::alt_letter('D')}, {"M-e", key::alt_letter('E')}, {"M-f", key::alt_letter('F')},
    {"M-g", key::alt_letter('G')}, {"M-h", key::alt_letter('H')}, {"M-i", key::alt_letter('I')},
    {"M-j", key::alt_letter('J')}, {"M-k", key::alt_letter('K')}, {"M-l", key::alt_letter('L')},
    {"M-m", key::alt_letter('M')}, {"M-n", key::alt_letter('N')}, {"M-o", key::alt_letter('O')},
    {"M-p", key::alt_letter('P')}, {"M-q", key::alt_letter('Q')}, {"M-r", key::alt_letter('R')},
    {"M-s", key::alt_letter('S')}, {"M-t", key::alt_letter('T')}, {"M-u", key::alt_letter('U')},
    {"M-v", key::alt_letter('V')}, {"M-w", key::alt_letter('W')}, {"M-x", key::alt_letter('X')},
    {"M-y", key::alt_letter('Y')}, {"M-z", key::alt_letter('Z')},
    {"M-1", key::ALT_1}, {"M-2", key::ALT_1 + 1}, {"M-3", key::ALT_1 + 2}, {"M-4", key::ALT_1 + 3},
    {"M-5", key::ALT_1 + 4}, {"M-6", key::ALT_1 + 5}, {"M-7", key::ALT_1 + 6},
    {"M-8", key::ALT_1 + 7}, {"M-9", key::ALT_1 + 8}, {"M-0", key::ALT_0},
    {"M--", key::ALT_MINUS}, {"M-=", key::ALT_EQUALS},
};

// The key check lists the last ten keys, newest first, from row 9 down.
constexpr int kHistoryRow = 9;
// Also the largest batch that can be checked at once: an eleventh key would push the first one out
// of the list.
constexpr size_t kHistoryRows = 10;

// Splits a capture into rows without their line ends. Screen row 1 is element 0, and a line end
// after the last row adds no empty element.
std::vector<std::string> lines_of(const std::string& screen) {
  std::vector<std::string> lines;
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One history line as the key check prints it: the code right-aligned in five columns, two blanks,
// the name. The fixed width matters for the searches below: code 1 gives four blanks before the 1,
// so it is not found in the line of code 11 or 21.
std::string history_entry(int code) {
  char text[48];
  std::snprintf(text, sizeof text, "%5d  %s", code, key::name(code).c_str());
  return text;
}

// Whether the history lists `batch` (oldest first) as its newest entries.
bool history_shows(const std::string& screen, const std::vector<KeyCase>& batch) {
  // The newest key is on top, so the batch is read backwards. With ten keys, i = 0 compares
  // element 8 (row 9) with batch[9], and i = 9 compares element 17 (row 18) with batch[0].
  std::vector<std::string> lines = lines_of(screen);
  for (size_t i = 0; i < batch.size(); ++i) {
    size_t row = kHistoryRow - 1 + i;
    // A capture with too few rows counts as not there yet, so that the caller goes on waiting.
    if (row >= lines.size()) return false;
    // A search, not a comparison of whole rows, so other text on the row does no harm.
    if (lines[row].find(history_entry(batch[batch.size() - 1 - i].code)) == std::string::npos)
      return false;
  }
  return true;
}

// A key's name or bytes as a failure message shows them.
std::string readable(const std::string& key_text) {
  // Escape and tab are spelled out so that a message does not send control codes to the terminal
  // it is read on: the bytes of F1 on the Linux console come out as ESC[[A.
  std::string out;
  for (char ch : key_text) {
    if (ch == '\x1b') out += "ESC";
    else if (ch == '\t') out += "TAB";
    else out += ch;
  }
  return out;
}

// Waits until the history lists `batch`; otherwise tells which keys came out wrong.
void expect_history_shows(TmuxSession& t, const std::vector<KeyCase>& batch) {
  // The normal way out: the whole batch is right within three seconds, and nothing more is
  // checked. Otherwise a fresh capture is compared key by key.
  if (t.wait_until([&](const std::string& s) { return history_shows(s, batch); }, 3000)) return;
  std::vector<std::string> lines = lines_of(t.capture());
  for (size_t i = 0; i < batch.size(); ++i) {
    // The same layout as in history_shows, counted from the oldest key: of ten, batch[0] is looked
    // for at element 17 and batch[9] at element 8.
    size_t row = kHistoryRow - 1 + batch.size() - 1 - i;
    // A row beyond the capture counts as empty text, which cannot hold the entry, so the key is
    // reported instead of reading past the end.
    std::string shown = row < lines.size() ? lines[row] : "";
    // EXPECT, not ASSERT, so that one run names all the wrong keys of the batch.
    EXPECT_NE(shown.find(history_entry(batch[i].code)), std::string::npos)
        << "key " << readable(batch[i].tmux_key) << " shows as: " << shown;
  }
}

// The numbers of the SGR sequences in a capture made with attributes.
std::vector<int> sgr_numbers(const std::string& screen) {
  // Gathers the numbers of all sequences in one flat list, in screen order: ESC[1;37;44m adds 1,
  // 37 and 44. Which number belonged to which sequence is lost, so callers can only ask whether a
  // number occurs.
  std::vector<int> numbers;
  for (size_t at = screen.find("\x1b["); at != std::string::npos;
       at = screen.find("\x1b[", at + 1)) {
    size_t end = screen.find_first_not_of("0123456789;", at + 2);
    // Escape sequences that end in another letter than m, or are cut off at the end of the text,
    // do not set colours and are passed over.
    if (end == std::string::npos || screen[end] != 'm') continue;
    std::istringstream in(screen.substr(at + 2, end - at - 2));
    // An empty number between semicolons means 0 in SGR, and std::stoi would throw on it.
    for (std::string n; std::getline(in, n, ';');) numbers.push_back(n.empty() ? 0 : std::stoi(n));
  }
  return numbers;
}

// Whether the first field of a new return's first page holds `text`.
std::function<bool(const std::string&)> first_name_is(const std::string& text) {
  // Returns a test for wait_until. The text is captured by value because the lambda outlives the
  // call and its argument.
  return [text](const std::string& screen) {
    for (const std::string& line : lines_of(screen)) {
      // The row is found by its label, and the first row that has it decides. The text must stand
      // between a blank and an underscore, or end the row: "Jo" matches " Jo_" but not " John_",
      // so a test can tell two letters from four.
      size_t label = line.find("Your first name and initial");
      if (label != std::string::npos)
        return line.find(" " + text + "_") != std::string::npos ||
               line.substr(line.size() - text.size()) == text;
    }
    return false;
  };
}

// GoogleTest makes a new fixture object for each test and each terminal, so every run starts with
// its own temporary drive.
class TerminalRobustness : public ::testing::TestWithParam<const char*> {
 protected:
  TempDrive drive_;
  std::map<std::string, std::string> env() const {
    return {{"DE91_DRIVE_C", drive_.root()}, {"LC_ALL", "C.UTF-8"},
            {"DE91_CLOCK", "1992-04-10 09:30"}};
  }
};

TEST_P(TerminalRobustness, EveryKeyOfTheKeyTableReachesTheProgramAsItsCode) {
  // With --keys the program shows the code and name of each key it reads instead of the main menu.
  TmuxSession t({DE91_BINARY, "--keys"}, env(), GetParam());
  ASSERT_TRUE(t.wait_for("Esc ends the check.")) << t.capture();
  // The keys go in batches of ten, as many as the history shows; std::min shortens the last batch
  // to what is left of the table.
  for (size_t first = 0; first < std::size(kKeys); first += kHistoryRows) {
    const size_t last = std::min(first + kHistoryRows, std::size(kKeys));
    std::vector<KeyCase> batch(kKeys + first, kKeys + last);
    std::vector<std::string> keys;
    for (const KeyCase& k : batch) keys.push_back(k.tmux_key);
    // The whole batch arrives in one go, so the program must also find where one key's sequence
    // ends and the next begins.
    t.send_keys_at_once(keys);
    expect_history_shows(t, batch);
  }
  // Escape cannot be in the table, since it ends the key check; here it is tested by the program's
  // exit.
  t.send_keys({"Escape"});
  EXPECT_EQ(t.wait_exit(), 0) << t.capture();
}

TEST(LinuxConsoleKeys, TheConsolesOwnSequencesAreDecoded) {
  struct BytesCase {
    const char* bytes;
    int code;
  };
  // These are sent as bytes, because a key name would produce the sequence tmux uses, not the one
  // the Linux console sends. There are ten, as many as the history can show; one more would push
  // the first out of sight.
  const BytesCase cases[] = {
      {"\x1b[[A", key::fkey(1)},       {"\x1b[[E", key::fkey(5)},
      {"\x1b[17~", key::fkey(6)},      {"\x1b[23~", key::F11},
      {"\x1b[25~", key::SHIFT_F1},     {"\x1b[28~", key::SHIFT_F1 + 2},
      {"\x1b[34~", key::SHIFT_F1 + 7}, {"\x1b\t", key::SHIFT_TAB},
      {"\x1b[1~", key::HOME},          {"\x1b[4~", key::END},
  };
  TempDrive c;
  TmuxSession t({DE91_BINARY, "--keys"}, {{"DE91_DRIVE_C", c.root()}, {"LC_ALL", "C.UTF-8"}},
                "linux");
  ASSERT_TRUE(t.wait_for("Esc ends the check.")) << t.capture();
  std::vector<KeyCase> batch;
  std::string bytes;
  for (const BytesCase& k : cases) {
    // The bytes stand in for the key name, and readable() makes them printable in a message.
    batch.push_back({k.bytes, k.code});
    bytes += k.bytes;
  }
  // One string without pauses: the decoder has to split it into ten keys by itself.
  t.send_text(bytes);
  expect_history_shows(t, batch);
  t.send_keys({"Escape"});
  EXPECT_EQ(t.wait_exit(), 0) << t.capture();
}

TEST_P(TerminalRobustness, ColoursAreOnlyThoseTheTerminalHas) {
  const std::string term = GetParam();
  enum class Depth { none, eight, sixteen };
  // What each terminal may be given: vt100 no colour at all, linux the eight basic colours, the
  // others also the eight bright ones.
  const Depth depth = term == "vt100"   ? Depth::none
                      : term == "linux" ? Depth::eight
                                        : Depth::sixteen;
  TmuxSession t({DE91_BINARY}, env(), term);
  ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
  bool colour = false, bright = false, extended = false;
  // In SGR 30 to 37 and 40 to 47 are the basic text and background colours, 90 to 97 and 100 to
  // 107 the bright ones; 38 and 48 introduce a colour from a larger palette or a direct one.
  for (int n : sgr_numbers(t.capture_with_attributes())) {
    colour = colour || (n >= 30 && n <= 37) || (n >= 40 && n <= 47);
    bright = bright || (n >= 90 && n <= 97) || (n >= 100 && n <= 107);
    extended = extended || n == 38 || n == 48;
  }
  // Not even the terminals with 256 colours may be sent palette or direct colours.
  EXPECT_FALSE(extended);
  // Both checks work in two directions. On vt100 neither kind may occur; on linux a basic colour
  // must occur and a bright one must not; on the others a bright one must.
  EXPECT_EQ(colour || bright, depth != Depth::none) << t.capture_with_attributes();
  EXPECT_EQ(bright, depth == Depth::sixteen) << t.capture_with_attributes();
  t.send_text("q");
  EXPECT_EQ(t.wait_exit(), 0) << t.capture();
}

TEST_P(TerminalRobustness, AFormComesBackWholeAfterTheWindowWasTooSmall) {
  struct Size {
    int width, height;
  };
  // Too small both ways, then one column too few, then one row too few: the last two sit right at
  // the limit of 80 x 25.
  const Size sizes[] = {{60, 20}, {79, 25}, {80, 24}};
  TmuxSession t({DE91_BINARY}, env(), GetParam());
  ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
  t.send_text("11");
  ASSERT_TRUE(t.wait_for("PG  1 of  8")) << t.capture();
  t.send_text("Jo");
  ASSERT_TRUE(t.wait_until(first_name_is("Jo"))) << t.capture();
  // The reference for every size: the full text of the screen, and the cursor's place and
  // visibility, which the text does not show.
  const std::string before = t.capture();
  const std::string cursor_before = t.pane_format("#{cursor_x},#{cursor_y},#{cursor_flag}");
  for (const Size& s : sizes) {
    SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
    t.resize(s.width, s.height);
    ASSERT_TRUE(t.wait_for(kSmallNotice)) << t.capture();
    // Keys typed while the form cannot be shown still go into the field.
    t.send_text("hn");
    // Back at full size the field must read "John": the "Jo" from before and the "hn" typed blind,
    // in this order.
    t.resize(80, 25);
    ASSERT_TRUE(t.wait_until(first_name_is("John"))) << t.capture();
    EXPECT_EQ(t.capture().find(kSmallNotice), std::string::npos) << t.capture();
    // Taking the two letters away again restores "Jo", so the screen can be compared with the
    // reference and the next size starts from the same state.
    t.send_keys({"BSpace", "BSpace"});
    EXPECT_TRUE(t.wait_until([&](const std::string& screen) { return screen == before; }))
        << "before:\n" << before << "after:\n" << t.capture();
    EXPECT_EQ(t.pane_format("#{cursor_x},#{cursor_y},#{cursor_flag}"), cursor_before);
  }
  // The typed name makes the return unsaved, so the question has to come.
  t.send_keys({"Escape"});
  ASSERT_TRUE(t.wait_for("OK to quit without saving tax return?")) << t.capture();
  t.send_text("y");
  ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
  t.send_text("q");
  EXPECT_EQ(t.wait_exit(), 0) << t.capture();
}

TEST_P(TerminalRobustness, TheTerminalIsGivenBackHoweverTheProgramEnds) {
  enum class Ending { quit, missing_files, sigterm };
  struct Case {
    const char* name;
    Ending ending;
  };
  const Case cases[] = {{"Q from the main menu", Ending::quit},
                        {"missing definition files", Ending::missing_files},
                        {"SIGTERM in a form", Ending::sigterm}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDrive drive;
    // A plain file takes the name of the directory, so no definition file can be found under it.
    if (c.ending == Ending::missing_files)
      drive.write("DE91", "a file where the program directory should be");
    // Each ending gets a drive of its own, so the fixture's path is replaced; the other variables
    // stay.
    std::map<std::string, std::string> environment = env();
    environment["DE91_DRIVE_C"] = drive.root();
    TmuxSession t({DE91_BINARY}, environment, GetParam());
    switch (c.ending) {
      case Ending::quit:
        ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
        // Makes sure that the program really switched to the alternate screen, otherwise finding
        // it off afterwards would prove nothing.
        EXPECT_EQ(t.pane_format("#{alternate_on}"), "1");
        t.send_text("q");
        EXPECT_EQ(t.wait_exit(), 0) << t.capture();
        break;
      case Ending::missing_files:
        // The program must end by itself with status 8, without a key being sent.
        EXPECT_EQ(t.wait_exit(), 8) << t.capture();
        break;
      case Ending::sigterm:
        ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
        t.send_text("11");
        ASSERT_TRUE(t.wait_for("PG  1 of  8")) << t.capture();
        t.send_text("Jo");
        ASSERT_TRUE(t.wait_until(first_name_is("Jo"))) << t.capture();
        t.signal(SIGTERM);
        // Any exit status will do here, only not a timeout; what counts is the state of the
        // terminal below.
        EXPECT_NE(t.wait_exit(), -1) << t.capture();
        break;
    }
    // The starting point must be the ordinary state: normal screen, cursor shown, auto-wrap on.
    // Without this check, equal modes before and after could both be wrong.
    EXPECT_NE(t.pane_modes_before().find("alternate_on=0 cursor_flag=1 wrap_flag=1"),
              std::string::npos)
        << t.pane_modes_before();
    EXPECT_EQ(t.pane_modes_after(), t.pane_modes_before());
    // Two empty strings would be equal too, so the comparison below counts only if the modes were
    // really read.
    EXPECT_FALSE(t.tty_modes_before().empty());
    EXPECT_EQ(t.tty_modes_after(), t.tty_modes_before());
  }
}

// A stop from outside gives the terminal back to the shell; the program continues, with its form
// as it was, when the shell brings it back, and carries on by itself where nothing can stop it.
TEST(StopFromOutside, TheTerminalIsGivenBackAndTheFormComesBackAsItWas) {
  const bool with_job_control[] = {true, false};
  for (bool job_control : with_job_control) {
    SCOPED_TRACE(job_control ? "started from an interactive shell" : "alone in the pane");
    TempDrive c;
    std::map<std::string, std::string> env = {
        {"DE91_DRIVE_C", c.root()}, {"LC_ALL", "C.UTF-8"}, {"DE91_CLOCK", "1992-04-10 09:30"},
        {"PS1", "ready$ "}};
    std::vector<std::string> argv = {DE91_BINARY};
    // Without its startup files bash keeps the prompt given in PS1, which the test waits for. An
    // interactive bash has job control, so it notices the stop and can continue the program with
    // fg.
    if (job_control) argv = {"bash", "--norc", "--noprofile", "-i"};
    TmuxSession t(argv, env, "xterm-256color");
    if (job_control) {
      ASSERT_TRUE(t.wait_for("ready$")) << t.capture();
      t.send_text(std::string("clear; ") + DE91_BINARY);
      t.send_keys({"Enter"});
    }
    ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
    t.send_text("11");
    ASSERT_TRUE(t.wait_for("PG  1 of  8")) << t.capture();
    t.send_text("Jo");
    ASSERT_TRUE(t.wait_until(first_name_is("Jo"))) << t.capture();
    const std::string before = t.capture();
    // With bash in the pane the program is its child, so the signal must go to the innermost
    // process and not to the shell.
    t.signal_innermost(SIGTSTP);
    if (job_control) {
      // "Stopped" is bash's own report, so the shell has the terminal again. By then the normal
      // screen must be back and the cursor visible.
      ASSERT_TRUE(t.wait_for("Stopped")) << t.capture();
      EXPECT_EQ(t.pane_format("#{alternate_on} #{cursor_flag}"), "0 1");
      t.send_text("fg");
      t.send_keys({"Enter"});
    }
    // With job control the form returns after fg; alone in the pane no key is sent, so it must be
    // there without help.
    EXPECT_TRUE(t.wait_until([&](const std::string& screen) { return screen == before; }))
        << "before:\n" << before << "after:\n" << t.capture();
    EXPECT_EQ(t.pane_format("#{alternate_on}"), "1");
    // The field must still take keys at the old cursor place: "hn" after "Jo" gives "John".
    t.send_text("hn");
    EXPECT_TRUE(t.wait_until(first_name_is("John"))) << t.capture();
    t.send_keys({"Escape"});
    ASSERT_TRUE(t.wait_for("OK to quit without saving tax return?")) << t.capture();
    t.send_text("y");
    ASSERT_TRUE(t.wait_for("1 Work on a tax return")) << t.capture();
    t.send_text("q");
    if (job_control) {
      // Waits for the farewell, so that "exit" is typed to bash and not to a program that is still
      // ending.
      ASSERT_TRUE(t.wait_for("Tax Forms Support")) << t.capture();
      t.send_text("exit");
      t.send_keys({"Enter"});
    }
    // In bash, exit without a number passes on the status of the last command, so 0 is the
    // program's own result in both cases.
    EXPECT_EQ(t.wait_exit(), 0) << t.capture();
  }
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalRobustness, ::testing::ValuesIn(kTerms),
                         [](const auto& param_info) {
                           // GoogleTest allows only letters, digits and underscores in such names,
                           // so xterm-256color becomes xterm_256color.
                           std::string n = param_info.param;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

}  // namespace
}  // namespace de91::test
