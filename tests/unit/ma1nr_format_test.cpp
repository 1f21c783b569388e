// Form 1-NR as its shipped print formats lay it out, and the main form format tests run on it.
#include <gtest/gtest.h>

#include "form_print.h"

namespace de91 {
namespace {

using test::MainFormFormat;
using test::MainFormLayout;
using test::Placed;

// Every field the form places by field number; the names, numbers and address go by special
// names instead.
constexpr Placed kPlaced[] = {
    {"yocc", nullptr, "Your occupation", 1},
    {"socc", nullptr, "Spouse's occupation", 1},
    {.name = "nonresident", .value = nullptr, .label = "Nonresident/part-year resident",
     .box = true},
    {.name = "addrchg", .value = nullptr, .label = "Address changed since 1990 return",
     .box = true},
    {.name = "filstat", .value = "1", .label = "1 Single", .box = true},
    {.name = "filstat", .value = "2", .label = "2 Married filing jointly", .box = true},
    {.name = "filstat", .value = "3", .label = "3 Married filing separately", .box = true},
    {"line2", nullptr, "2"}, {"line3", nullptr, "3"}, {"line4", nullptr, "4"},
    {"line5", nullptr, "5"}, {"line6", nullptr, "6"}, {"line7", nullptr, "7"},
    {"line8", nullptr, "8"}, {"line9", nullptr, "9"},
    {"line10desc", nullptr, "10", 1},
    {"line10", nullptr, "amount of other Massachusetts income"},
    {"line11desc", nullptr, "11"}, {"line11a", nullptr, "11a"}, {"line11b", nullptr, "11b"},
    {"line11", nullptr, "11"}, {"line12", nullptr, "12"},
    {"line13a", nullptr, "13a"}, {"line13b", nullptr, "13b"}, {"line13c", nullptr, "13c"},
    {"line13d", nullptr, "13d"}, {"line13e", nullptr, "13e"},
    {"line13f1", nullptr, "13f"}, {"line13f2", nullptr, "13f"}, {"line13f", nullptr, "13f"},
    {"line13g1", nullptr, "13g"}, {"line13g2", nullptr, "13g"}, {"line13g", nullptr, "13g"},
    {"line13basis", nullptr, "Basis of apportionment", 1},
    {"line14a", nullptr, "14a"}, {"line14b", nullptr, "14b"}, {"line14c", nullptr, "14c"},
    {"line14d", nullptr, "14d"}, {"line14e", nullptr, "14e"}, {"line14f", nullptr, "14f"},
    {"line14g", nullptr, "14g"},
    {"line15", nullptr, "15"}, {"line16", nullptr, "16"}, {"line17a", nullptr, "17a"},
    {"line17", nullptr, "17"}, {"line18childsname", nullptr, "18"}, {"line18", nullptr, "18"},
    {"line19", nullptr, "19"}, {"line20a", nullptr, "20a"},
    {"line20ssn", nullptr, "recipient's social security number"}, {"line20", nullptr, "20"},
    {"line21", nullptr, "21"}, {"line22", nullptr, "22"}, {"line23", nullptr, "23"},
    {"line24", nullptr, "24"}, {"line25", nullptr, "25"}, {"line26", nullptr, "26"},
    {"line27dep", nullptr, "27"}, {"line27", nullptr, "27"},
    {"line28you", nullptr, "28"}, {"line28spouse", nullptr, "28"},
    {"line28number", nullptr, "28"}, {"line28", nullptr, "28"}, {"line29", nullptr, "29"},
    {"line30ablindbox", nullptr, "30a"}, {"line30ayou", nullptr, "30a"},
    {"line30aspouse", nullptr, "30a"}, {"line30anumber", nullptr, "30a"},
    {"line30a", nullptr, "30a"}, {"line30badoptbox", nullptr, "30b"}, {"line30b", nullptr, "30b"},
    {"line30", nullptr, "30"}, {"line31a", nullptr, "31a"}, {"line31", nullptr, "31"},
    {"line32", nullptr, "32"}, {"line33", nullptr, "33"}, {"line34", nullptr, "34"},
    {"line35", nullptr, "35"}, {"line36", nullptr, "36"}, {"line37", nullptr, "37"},
    {"line38", nullptr, "38"}, {"line39", nullptr, "39"}, {"line40", nullptr, "40"},
    {"line41box", nullptr, "41"}, {"line41", nullptr, "41"}, {"line42", nullptr, "42"},
    {"line43", nullptr, "43"}, {"line44", nullptr, "44"}, {"line45", nullptr, "45"},
    {"line46", nullptr, "46"}, {"line47", nullptr, "47"}, {"line48", nullptr, "48"},
    {"line49", nullptr, "49"}, {"line50", nullptr, "50"}, {"refundapplied", nullptr, "51"},
    {"estpay1", nullptr, "1st payment"}, {"estpay2", nullptr, "2nd payment"},
    {"estpay3", nullptr, "3rd payment"}, {"estpay4", nullptr, "4th payment"},
    {"line52", nullptr, "52"}, {"line53", nullptr, "53"}, {"line54", nullptr, "54"},
    {"line55", nullptr, "55"}, {"line56", nullptr, "56"}, {"line57", nullptr, "57"},
    {"line58a", nullptr, "58a"}, {"line58b", nullptr, "58b"}, {"line58c", nullptr, "58c"},
    {"line58dbox", nullptr, "exception applies or Form M-2210 attached"},
    {"line58d", nullptr, "58d"}, {"line58", nullptr, "58"},
    {"esttax", nullptr, "1992 estimated tax worksheet"},
};

constexpr const char* kImages[] = {"MA1NR.HP", "MA1NR2.HP", "MA1NR3.HP"};

// Several fields may share a row label. Here line13f1, line13f2 and line13f all name "13f", so the
// three values must print on rows headed 13f, and where they share a row the first test wants at
// least one free cell between each two. The title is matched exactly twice: on the second line of
// page 1 starting at column 5, and between the emphasis codes of the graphic printout.
// screen_numbers is a lower bound, so a screen file that shows more line numbers than 61 still
// passes, provided each of them is drawn.
constexpr MainFormLayout kLayout = {
    .form = 2,
    .formats = "MA1NR",
    .title = "Form 1-NR Massachusetts Nonresident/Part-Year Resident Return 1991",
    .pages = 3,
    .placed = kPlaced,
    .screen = "MA1NR.scr",
    .screen_numbers = 61,
    .images = kImages,
};

// The same four tests run once more with this layout as their parameter, under names that begin
// with Form1NR. The prefix must differ from the one used for the other form, since fixture and
// test names are the same for both. A new test added to the shared file therefore runs on this
// form without a change here.
INSTANTIATE_TEST_SUITE_P(Form1NR, MainFormFormat, testing::Values(kLayout),
                         test::layout_name);

}  // namespace
}  // namespace de91
