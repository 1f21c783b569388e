// Adding, listing and deleting form instances on the shipped forms, with every invariant of the
// instance table checked after each sequence.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "forms/work_file.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "support/instance_checks.h"
#include "unit/screen_record.h"
#include "util/util.h"

namespace de91 {
namespace {

namespace fs = std::filesystem;
using test::attr_at;
using test::row_text;
using test::ScopedEnv;

// Form types: the index into form[] and the value of an instance's aform.
constexpr int kMA1 = 1, kMA1NR = 2, kMABD = 3, kMAE1 = 6;
// Field numbers on the main form, which index its flags in pMA1. A flag holds the number of the
// instance hanging on that line, or 0.
constexpr int kLine2 = 15, kLine3 = 16, kLine6 = 19, kLine34 = 88, kLine35 = 89;
constexpr int kE1Line1a = 0;

std::string status_text() { return row_text(24, 3, 55); }

::testing::AssertionResult table_is_valid(bool with_links = true) {
  // Without links only the table itself is checked; the random test does this for most steps of
  // its long runs.
  std::string fault = test::instance_table_fault(with_links ? test::LinkCheck::all
                                                            : test::LinkCheck::none);
  if (fault.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << fault;
}

// A new return on the shipped forms and system screens, with a work file under method 2.
class InstanceTable : public test::SystemScreenTest {
 protected:
  InstanceTable() : env_free_("DE91_FREE_C", "") {
    for (const char* f : {"MAFORMS.S91", "DE91.S91", "MASCRN1.S91"})
      fs::copy_file(std::string(DE91_DATA_DIR) + "/" + f, c_.path(f),
                    fs::copy_options::overwrite_existing);
    // The drives have to be reset after DE91_FREE_C changes, so that the free space is taken from
    // the new setting.
    platform::drives_reset();
    for (table4& t : form) t = table4{};
    lblptr = dlabel;
    frminmem = 0;
    datainbuff = 0;
    EXPECT_EQ(init_forms(), 1);
    EXPECT_EQ(load_forms(0), 1);
    std::strcpy(d_work, "C:\\");
    build_fname(tempname, d_work, lit_temp, lit_tempext);
    tempfl = platform::dos_create(tempname);
    start(kMA1);
  }
  ~InstanceTable() override {
    // The work file lies on the temporary drive of the base class, so it is closed here, before
    // the base destructor runs.
    platform::dos_close(tempfl);
    tempfl = -1;
    ctr5 = 0;
    frminmem = 0;
    datainbuff = 0;
  }
  // Makes an empty return in which instance 0 is the main form. ctr5 is the highest instance
  // number in use, so 0 means that nothing hangs on it yet. Tests call this again to start over
  // without reloading the forms.
  void start(int main_form) {
    zap_values();
    fMA1 = xMA1{};
    std::memset(&u, 0, sizeof u);
    // Flags left from an earlier return would name instances that no longer exist.
    for (int t = 1; t < kFormTypes; ++t)
      std::memset(form_flags(t), 0, static_cast<size_t>(flag_count(t)));
    for (table5& a : actforms) a = table5{};
    actforms[0].aform = static_cast<uint8_t>(main_form);
    actforms[0].copy = 1;
    std::memcpy(actforms[0].suplabel, "   ", 4);
    form[main_form].inuse = 1;
    ctr5 = 0;
    datainbuff = 0;
  }
  // Deletes the instances, then compacts, as a confirmed delete list does.
  static void remove(const std::vector<int>& insts) {
    // The numbers are those from before the deletion. They stay usable through the loop because
    // instances are renumbered only in final_adj(), so a list may also name a form that has
    // already gone with its parent.
    for (int i : insts) delete_form(i);
    final_adj();
  }

  ScopedEnv env_free_;
  test::ScopedValue<int> method_{tempmethod, 2};
};

TEST_F(InstanceTable, ScheduleFromTheFormsListHangsOnBothOfItsLines) {
  add_form(kMABD);
  ASSERT_EQ(ctr5, 1);
  const table5& a = actforms[1];
  EXPECT_EQ(a.aform, kMABD);
  EXPECT_EQ(a.supl, kLine34);
  EXPECT_EQ(a.supl2, kLine35);
  EXPECT_EQ(a.lvl, 1);
  EXPECT_STREQ(a.suplabel, "34 ");
  // Both flags hold the same instance number, so deleting the schedule has to clear both.
  EXPECT_EQ(pMA1[kLine34], 1);
  EXPECT_EQ(pMA1[kLine35], 1);
  EXPECT_TRUE(table_is_valid());
  remove({1});
  EXPECT_EQ(ctr5, 0);
  EXPECT_EQ(pMA1[kLine34], 0);
  EXPECT_EQ(pMA1[kLine35], 0);
  EXPECT_EQ(form[kMABD].inuse, 0);
  EXPECT_TRUE(table_is_valid());
}

TEST_F(InstanceTable, SupportingDetailOpensTheSameListTheSecondTime) {
  // chg_display() returns the number of the instance now shown, whether it was just created or
  // found through the line's flag, or -1 if there is none.
  int first = chg_display(0, kLine2);
  ASSERT_EQ(first, 1);
  EXPECT_EQ(chg_display(0, kLine2), 1);
  EXPECT_EQ(chg_display(0, kLine3), 2) << "another line takes its own list";
  EXPECT_EQ(form[kListForm].inuse, 2);
  EXPECT_STREQ(actforms[1].suplabel, "2  ");
  init_form(kListForm, 1);
  // The text is padded to 40 characters: the main form's description, the nine characters of the
  // line part, then blanks.
  EXPECT_EQ(std::string(u.fLIST.lsupp, 40),
            std::string(form[kMA1].longdesc) + " Line 2  " +
                std::string(40 - std::strlen(form[kMA1].longdesc) - 9, ' '));
  EXPECT_EQ(chg_display(0, 1), -1) << "a line without supporting detail";
  EXPECT_EQ(status_text().substr(0, 34), "No supporting detail for this line");
  EXPECT_TRUE(table_is_valid());
}

TEST_F(InstanceTable, RefusedCreationsShowTheirMessageAndChangeNothing) {
  struct Case {
    const char* what;
    bool no_screen, full, deep;
    const char* free_bytes;
    const char* message;
  };
  // The last case breaks three limits at once and expects the depth message, so depth has to be
  // checked before table space and work space.
  const Case cases[] = {
      {"no screen", true, false, false, "", "Form not available in this Brimlo version."},
      {"little work space", false, false, false, "100", "Not enough temp work space"},
      {"100 instances", false, true, false, "", "Can't support any more forms"},
      {"depth 9", false, false, true, "", "Can't chain any more forms to this form"},
      {"depth 9 and full", false, true, true, "100", "Can't chain any more forms to this form"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(kMA1);
    int parent = 0;
    // Each list hangs on the one before it, so nine rounds from level 0 give a parent at level 9,
    // the deepest allowed.
    for (int i = 0; c.deep && i < 9; ++i) parent = newentry(kListForm, parent, 3);
    ASSERT_TRUE(table_is_valid());
    if (c.deep) {
      ASSERT_EQ(actforms[parent].lvl, 9);
    }
    int saved_ctr5 = ctr5;
    // Only the counter is raised; no entries are filled in. The true value must be back before the
    // table is checked again.
    if (c.full) ctr5 = kMaxInstances - 1;
    int32_t offset = form[kListForm].scroffset;
    if (c.no_screen) form[kListForm].scroffset = 0;
    std::vector<table5> before(actforms, actforms + kMaxInstances);
    table4 list_before = form[kListForm];
    {
      ScopedEnv env("DE91_FREE_C", c.free_bytes);
      platform::drives_reset();
      EXPECT_EQ(newentry(kListForm, parent, 4), -1);
    }
    platform::drives_reset();
    EXPECT_EQ(status_text().substr(0, std::strlen(c.message)), c.message);
    // Comparing the whole array byte by byte also catches an entry written beyond ctr5 before the
    // refusal.
    EXPECT_EQ(std::memcmp(before.data(), actforms, sizeof actforms), 0);
    EXPECT_EQ(form[kListForm].inuse, list_before.inuse);
    form[kListForm].scroffset = offset;
    ctr5 = saved_ctr5;
    clear_status_line();
  }
}

TEST_F(InstanceTable, DeletingCopyOneRenumbersTheCopiesAndTheirSupportingForms) {
  form[kMAE1].maxcopy = 3;
  int e1[3];
  int lists[3];
  // Schedules get the odd numbers 1, 3, 5 and their lists 2, 4, 6. Removing schedule 1 takes list
  // 2 along, so the rest move down by two.
  for (int k = 0; k < 3; ++k) {
    e1[k] = newentry(kMAE1, 0, kLine6);
    lists[k] = newentry(kListForm, e1[k], kE1Line1a);
  }
  ASSERT_TRUE(table_is_valid());
  remove({e1[0]});
  ASSERT_TRUE(table_is_valid());
  EXPECT_EQ(ctr5, 4) << "the copy and its list are gone";
  EXPECT_EQ(form[kMAE1].inuse, 2);
  EXPECT_EQ(form[kListForm].inuse, 2);
  for (int k = 1; k < 3; ++k) {
    SCOPED_TRACE(k);
    // For k = 1 schedule 3 becomes instance 1 and list 4 becomes 2, both now copy 1. The list's
    // supc must change as well, or it would name a schedule copy that has moved.
    int e = e1[k] - 2, l = lists[k] - 2;
    EXPECT_EQ(actforms[e].copy, k);
    EXPECT_EQ(actforms[l].supc, k) << "the list follows its schedule's new copy number";
    EXPECT_EQ(actforms[l].copy, k);
  }
  EXPECT_EQ(pMA1[kLine6], e1[2] - 2) << "the line keeps its last copy";
}

TEST_F(InstanceTable, DeletingAFormRemovesItsWholeChain) {
  add_form(kMAE1);
  int sched = 1;
  int list = newentry(kListForm, sched, kE1Line1a);
  int inner = newentry(kListForm, list, 3);
  int other = chg_display(0, kLine2);
  ASSERT_TRUE(table_is_valid());
  fMA1.line6 = 5000;
  // inner is instance 3 and already goes with the chain of instance 1, so naming it again must do
  // no harm. The unrelated list moves from 4 to 1.
  remove({sched, inner});
  EXPECT_TRUE(table_is_valid());
  EXPECT_EQ(ctr5, 1);
  EXPECT_EQ(actforms[1].aform, kListForm);
  EXPECT_EQ(actforms[1].supl, kLine2) << "only the unrelated list is left, instance " << other;
  EXPECT_EQ(pMA1[kLine6], 0);
  EXPECT_EQ(pMA1[kLine2], 1);
  EXPECT_EQ(fMA1.line6, 0) << "the supported line is cleared";
  EXPECT_EQ(form[kMAE1].inuse, 0);
}

TEST_F(InstanceTable, DeletingInstanceThreeOfSixRenumbersEveryReference) {
  chg_display(0, kLine2);             // 1 LIST copy 1
  add_form(kMAE1);                    // 2
  chg_display(0, kLine3);             // 3 LIST copy 2
  newentry(kListForm, 2, kE1Line1a);  // 4 LIST copy 3 on the schedule
  add_form(kMABD);                    // 5
  chg_display(0, 20);                 // 6 Schedule E-2, which line 7 opens
  ASSERT_EQ(ctr5, 6);
  ASSERT_TRUE(table_is_valid());
  // Keeps the old entries 4 to 6, so new instance i is compared with element i - 3.
  std::vector<table5> before(actforms + 4, actforms + 7);
  remove({3});
  ASSERT_TRUE(table_is_valid());
  EXPECT_EQ(ctr5, 5);
  for (int i = 3; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(actforms[i].aform, before[static_cast<size_t>(i - 3)].aform);
    EXPECT_EQ(actforms[i].supl, before[static_cast<size_t>(i - 3)].supl);
  }
  // References come in several kinds: line flags, first and last copy of a type, and the nextcpy
  // chain. The schedule's list was 4 and is now 3, so its line flag, the chain from list 1 and
  // lastcpy all have to say 3.
  EXPECT_EQ(pMAE1[kE1Line1a], 3);
  EXPECT_EQ(pMA1[kLine34], 4);
  EXPECT_EQ(pMA1[kLine3], 0);
  EXPECT_EQ(pMA1[20], 5);
  EXPECT_EQ(form[7].firstcpy, 5);
  EXPECT_EQ(form[kListForm].firstcpy, 1);
  EXPECT_EQ(actforms[1].nextcpy, 3);
  EXPECT_EQ(actforms[3].copy, 2) << "the schedule's list is copy 2 of the lists now";
  EXPECT_EQ(form[kListForm].lastcpy, 3);
}

TEST_F(InstanceTable, APinFollowsItsInstanceThroughADeletionUntilItIsDeleted) {
  struct Case {
    int deleted;
    int now[7];  // where instances 0 ... 6 are afterwards, -1 for deleted
  };
  // Deleting 2 also removes 4, which hangs on it, so 3 moves down by one to 2, while 5 and 6 move
  // down by two to 3 and 4.
  const Case cases[] = {
      {3, {0, 1, 2, -1, 3, 4, 5}},
      {2, {0, 1, -1, 2, -1, 3, 4}},  // Schedule E-1 with the list on it
      {6, {0, 1, 2, 3, 4, 5, -1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.deleted);
    start(kMA1);
    chg_display(0, kLine2);             // 1 LIST copy 1
    add_form(kMAE1);                    // 2
    chg_display(0, kLine3);             // 3 LIST copy 2
    newentry(kListForm, 2, kE1Line1a);  // 4 LIST copy 3 on the schedule
    add_form(kMABD);                    // 5
    chg_display(0, 20);                 // 6 Schedule E-2
    ASSERT_EQ(ctr5, 6);
    uint32_t pins[7];
    for (int i = 0; i <= 6; ++i) pins[i] = pin_instance(i);
    EXPECT_EQ(pin_instance(4), pins[4]) << "pinned again, the same token";
    remove({k.deleted});
    ASSERT_TRUE(table_is_valid());
    for (int i = 0; i <= 6; ++i) EXPECT_EQ(pinned_instance(pins[i]), k.now[i]) << "instance " << i;
  }
}

TEST_F(InstanceTable, TheInstanceListShowsTheMainFormFirstThenDisplayOrder) {
  add_form(kMABD);         // 1, shown after the main form
  chg_display(0, kLine2);  // 2, LIST last
  add_form(4);             // 3, MAF625 after MAE1
  add_form(kMAE1);         // 4
  chg_display(0, kLine3);  // 5, LIST copy 2
  uint16_t rows[kMaxInstances];
  // The result does not count the main form: it is 5 although six rows are filled. Display order
  // differs from both creation order and type number, as type 6 comes before type 4.
  ASSERT_EQ(sort_forms(rows), 5);
  EXPECT_EQ(std::vector<uint16_t>(rows, rows + 6), (std::vector<uint16_t>{0, 1, 4, 3, 2, 5}));
  int key = 0;
  // The main form is on screen row 6, so two steps down put the cursor on row 8, where the blank
  // in the script sets the mark.
  scripted("<Down><Down> <Esc>", [&] { key = list_forms(24); });
  EXPECT_EQ(key, key::ESC);
  auto row = [](int r) {
    std::string s = row_text(r, 1, 79);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  std::string main_desc = form[kMA1].longdesc;
  EXPECT_EQ(row(6).substr(3, 5 + main_desc.size()), "    " + main_desc + "_");
  EXPECT_EQ(row(6).substr(40, 8), "________") << "the main form hangs on nothing";
  EXPECT_EQ(row(8).substr(3, 1), "+") << "Space marked the third row";
  EXPECT_EQ(row(8).substr(40, 3), "MA1");
  EXPECT_EQ(row(10).substr(53, 3), "2__") << "the list on line 2";
  EXPECT_EQ(row(12), "") << "rows past the last instance are blank";
  EXPECT_NE(row(3).find("Review Forms"), std::string::npos);
}

TEST_F(InstanceTable, TheDeleteListRefusesTheMainFormAndAsksFirst) {
  chg_display(0, kLine2);
  chg_display(0, kLine3);
  struct Case {
    const char* keys;
    int remaining;
    const char* status;
  };
  // The cases share one return and run in order, so only the last may delete anything. In the
  // second the answer n keeps the marked list. An empty status means that the message is not
  // compared.
  const Case cases[] = {
      {"+<Enter>", 2, "Can't delete main form"},
      {"<Down> <Enter>n", 2, ""},
      {"<Enter>", 2, "Can't delete main form"},  // Enter without marks marks the cursor row
      {"<Esc>", 2, ""},
      {"<Down><Down>+<Enter>y", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    clear_status_line();
    scripted(c.keys, [] { status(); });
    EXPECT_EQ(ctr5, c.remaining);
    if (*c.status) {
      EXPECT_EQ(status_text().substr(0, std::strlen(c.status)), c.status);
    }
    EXPECT_TRUE(table_is_valid());
  }
  EXPECT_EQ(actforms[1].supl, kLine2);
}

TEST_F(InstanceTable, AFormMarkedWithItsOwnSupportingFormIsDeletedOnce) {
  add_form(kMAE1);                    // row 1
  newentry(kListForm, 1, kE1Line1a);  // row 2, chained to row 1
  chg_display(0, kLine2);             // row 3
  int r = 0;
  // Each plus marks a row and moves down, so both the schedule and its list are marked. The list
  // goes with the schedule, and its own mark must not then hit the list that moved into its place.
  // status() gives -1 after a deletion, -2 when left without one.
  scripted("<Down>++<Enter>y", [&] { r = status(); });
  EXPECT_EQ(r, -1);
  EXPECT_EQ(ctr5, 1);
  EXPECT_EQ(actforms[1].supl, kLine2);
  EXPECT_EQ(form[kListForm].inuse, 1);
  EXPECT_TRUE(table_is_valid());
  scripted("<Esc>", [&] { r = status(); });
  EXPECT_EQ(r, -2);
}

TEST_F(InstanceTable, TheCopyListOffersUnusedRowsForCopiesStillAllowed) {
  // A row of the list's window with nothing in it, between its borders.
  const std::string blank_row = "\u2551" + std::string(43, ' ') + "\u2551";
  form[kListForm].maxcopy = 3;
  chg_display(0, kLine2);
  chg_display(0, kLine3);
  set_addr(kListForm);
  std::memcpy(actforms[1].formid, "Wages list          ", 20);
  int r = -2;
  scr_attr = c_data;
  // Text placed where the window will open, to show that closing it restores both characters and
  // attributes.
  scr_puts(8, 30, "under the list");
  auto at_line =
      scripted("<Down><Down><dump><Enter>", [&] { r = select_copy(kListForm, 0, kLine2); });
  EXPECT_EQ(r, 3) << "the free row adds a copy";
  ASSERT_EQ(at_line.size(), 1u);
  EXPECT_NE(at_line[0].row(8).find("Wages list__________"), std::string::npos);
  EXPECT_NE(at_line[0].row(9).find("Unused______________"), std::string::npos);
  EXPECT_NE(at_line[0].row(10).find(blank_row), std::string::npos)
      << "a row past the free ones is blank";
  EXPECT_EQ(row_text(8, 30, 43), "under the list") << "what the list covered is put back";
  EXPECT_EQ(attr_at(8, 30), c_data);
  std::memcpy(actforms[3].formid, "Third               ", 20);
  auto all = scripted("<dump><Esc>", [&] { r = select_copy_F8(kListForm); });
  EXPECT_EQ(r, -1);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_NE(all[0].row(10).find("Third_______________"), std::string::npos);
  EXPECT_NE(all[0].row(11).find(blank_row), std::string::npos) << "no free rows among all copies";
  EXPECT_TRUE(table_is_valid());
}

TEST_F(InstanceTable, TheCopyListPagesThirteenRowsAtATime) {
  for (int f = 0; f < 15; ++f) {
    int n = newentry(kListForm, 0, f);
    std::snprintf(actforms[n].formid, sizeof actforms[n].formid, "Copy %-15d", n);
  }
  struct Case {
    const char* moves;
    const char* last;  // the key that ends the list
    int result;
    const char* pager;  // on row 22 before the last key
    const char* first_row;
  };
  // Fifteen copies at thirteen to a page leave 14 and 15 for the second page, so PgDn and Down end
  // on 15. Up on the first row stays there. Two Tabs and a Shift-Tab go from 1 to 3 and back to 2.
  const Case cases[] = {
      {"", "<Esc>", -1, "PGDN", "Copy 1______________"},
      {"<PgDn>", "<Esc>", -1, "PGUP", "Copy 14_____________"},
      {"<PgDn><Down>", "<Enter>", 15, "PGUP", "Copy 14_____________"},
      {"<PgDn><PgUp>", "<Enter>", 1, "PGDN", "Copy 1______________"},
      {"<Up><Up>", "<Enter>", 1, "PGDN", "Copy 1______________"},
      {"<End><Tab><Tab><Shift-Tab>", "<Enter>", 2, "PGDN", "Copy 1______________"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.moves) + c.last);
    int r = -2;
    // The dump must come before the last key, as that key closes the list.
    auto dumps = scripted(std::string(c.moves) + "<dump>" + c.last,
                          [&] { r = select_copy_F8(kListForm); });
    EXPECT_EQ(r, c.result);
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_NE(dumps[0].row(22).find(c.pager), std::string::npos) << dumps[0].row(22);
    EXPECT_NE(dumps[0].row(8).find(c.first_row), std::string::npos) << dumps[0].row(8);
  }
  EXPECT_EQ(ctr5, 15) << "choosing among all copies never adds one";
}

TEST_F(InstanceTable, RandomSequencesKeepEveryInvariant) {
  // A fixed seed makes every run the same. The generator's numbers are laid down by the C++
  // standard, and pick() uses a plain remainder because the library's distributions may differ
  // between implementations.
  std::mt19937 rng(1991);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const uint8_t list_copies = form[kListForm].maxcopy;
  bool reached_full = false, reached_deep = false;
  for (int run = 0; run < 1000; ++run) {
    start(run % 2 ? kMA1NR : kMA1);
    // Every fourth return may hold more lists than the table has room for.
    bool filling = run % 4 == 3;
    form[kListForm].maxcopy = filling ? 120 : list_copies;
    int steps = filling ? 150 : 5 + pick(40);
    for (int step = 0; step < steps; ++step) {
      // 0 adds a form, 1 opens supporting detail, 2 to 4 add a list and 5 deletes. When filling, 6
      // to 11 are mapped to 2 to 4 as well, so nine draws in twelve add a list and the table can
      // fill up.
      int op = pick(filling ? 12 : 6);
      if (op > 5) op = 2 + pick(3);
      if (op == 0) {
        int t = 3 + pick(kFormTypes - 3);
        if (form[t].inuse == 0 && ok_to_add_form(t) == 0) add_form(t);
      } else if (op == 1) {
        int inst = pick(ctr5 + 1);
        int t = actforms[inst].aform;
        load_forms(t);
        int f = pick(form[t].dsize + 1);
        // dsupp describes the form type held in memory, so it is read only if load_forms() really
        // left type t there.
        int s = frminmem == t ? dsupp[f].supform : 0;
        if (s != 0 && (s == kListForm || form[s].maxcopy <= 1)) chg_display(inst, f);
      } else if (op <= 4) {
        int inst = pick(ctr5 + 1);
        int t = actforms[inst].aform;
        load_data(t, inst);
        int f = pick(flag_count(t));
        // The low seven bits hold the instance number, enough for every index in the table. A list
        // is added only where they are 0, so a line in use is never given a second one.
        if ((form_flags(t)[f] & 0x7F) == 0) newentry(kListForm, inst, f);
      } else if (ctr5 > 0 && (!filling || pick(4) == 0)) {
        std::vector<int> marked;
        // Picks up to three instances in rising order. They may include a form and one hanging on
        // it, so double deletion is tried too.
        for (int i = 1 + pick(ctr5); i <= ctr5 && marked.size() < 3; i += 1 + pick(4))
          marked.push_back(i);
        remove(marked);
      }
      // In filling runs the links are checked only at every 25th step and at the last one; the
      // other checks run after every step.
      bool links = !filling || step % 25 == 0 || step + 1 == steps;
      ASSERT_TRUE(table_is_valid(links)) << "run " << run << " step " << step << " op " << op;
      // Records that the limits were met, as the test would prove little if no sequence came near
      // them.
      reached_full = reached_full || ctr5 == kMaxInstances - 1;
      for (int i = 1; i <= ctr5; ++i) reached_deep = reached_deep || actforms[i].lvl == 9;
    }
  }
  form[kListForm].maxcopy = list_copies;
  EXPECT_TRUE(reached_full) << "no sequence filled the table";
  EXPECT_TRUE(reached_deep) << "no sequence reached depth 9";
}

}  // namespace
}  // namespace de91
