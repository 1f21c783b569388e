// The temporary work file taken away while a return is worked on: the copy in memory stays, and
// no copy is given another copy's values.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "forms/forms.h"
#include "forms/work_file.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "support/shipped_forms.h"
#include "support/temp_drive.h"

namespace de91 {
namespace {

namespace fs = std::filesystem;
using test::ScopedValue;

// Reads 28 cells of row 24 from column 3, keeping the low byte of each as the character. The width
// is exactly the length of the message compared below, so a shorter text would come back with
// whatever cells follow it.
std::string status_text() {
  std::string s;
  for (int c = 3; c < 3 + 28; ++c) s += static_cast<char>(scr_getc(24, c) & 0xFF);
  return s;
}

TEST(WorkFileFault, ALostWorkFileKeepsTheCopyInMemory) {
  enum class Fault { removed, replaced_by_directory };
  struct Case {
    int method;
    Fault fault;
    bool switch_works;  // the file kept open still holds every slot
  };
  const Case cases[] = {{1, Fault::removed, false},
                        {1, Fault::replaced_by_directory, false},
                        {2, Fault::removed, true},
                        {2, Fault::replaced_by_directory, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE("method " + std::to_string(k.method) +
                 (k.fault == Fault::removed ? " removed" : " replaced by a directory"));
    test::ShippedForms shipped;
    ScopedValue<int> method(tempmethod, k.method);
    // The method 1 cases start with no open handle, while the method 2 cases keep the one already
    // in tempfl.
    if (k.method == 1) {
      platform::dos_close(tempfl);
      tempfl = -1;
    }
    ctr5 = 2;
    actforms[1] = table5{};
    actforms[1].aform = kListForm;
    actforms[1].copy = 1;
    actforms[2] = actforms[1];
    actforms[2].copy = 2;
    ASSERT_EQ(load_data(kListForm, 1), 1);
    set_addr(kListForm);
    u.fLIST.ltot = 111;
    // Switching to copy 2 takes copy 1 and its 111 out of memory, so getting 111 back later
    // depends on the work file.
    ASSERT_EQ(load_data(kListForm, 2), 1);
    set_addr(kListForm);
    u.fLIST.ltot = 222;

    const std::string work = shipped.drive().path("TEMP!.S91");
    // The file must go first, since a directory cannot be created under a name that a file still
    // holds.
    fs::remove(work);
    if (k.fault == Fault::replaced_by_directory) fs::create_directory(work);
    message(-1);

    const int result = load_data(kListForm, 1);
    set_addr(kListForm);
    if (k.switch_works) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(u.fLIST.ltot, 111);
      continue;
    }
    // A failed switch must change nothing: copyinmem still says 2 and the total is still 222, so
    // the values and their owner agree.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(status_text(), "Error with temp storage file");
    EXPECT_EQ(form[kListForm].copyinmem, 2);
    EXPECT_EQ(u.fLIST.ltot, 222) << "copy 2 stays in memory, not taken for copy 1";
    // Takes away the directory left by the fault; when nothing is there this does nothing.
    fs::remove(work);
  }
}

}  // namespace
}  // namespace de91
