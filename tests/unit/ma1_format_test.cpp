// Form 1 as its shipped print formats lay it out, and the main form format tests run on it.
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
    {"line10desc", nullptr, "10", 1}, {"line10", nullptr, "amount of other income"},
    {"bank1", nullptr, "Bank 1"}, {"int1", nullptr, "Bank 1"},
    {"bank2", nullptr, "Bank 2"}, {"int2", nullptr, "Bank 2"},
    {"bank3", nullptr, "Bank 3"}, {"int3", nullptr, "Bank 3"},
    {"bank4", nullptr, "Bank 4"}, {"int4", nullptr, "Bank 4"},
    {"line11stmt", nullptr, "Other Mass. banks"},
    {"excessint", nullptr, "Other Mass. banks"},
    {"line11a", nullptr, "11a"}, {"line11b", nullptr, "11b"}, {"line11", nullptr, "11"},
    {"line12", nullptr, "12"},
    {"line13", nullptr, "13"}, {"line14", nullptr, "14"}, {"line15", nullptr, "15"},
    {"line16childsname", nullptr, "16"}, {"line16", nullptr, "16"},
    {"youraddr11", nullptr, "Residence 1: your address", 1},
    {"lladdr11", nullptr, "Landlord's name and address", 1},
    {"youraddr12", nullptr, "Residence 1: your address", 2},
    {"lladdr12", nullptr, "Landlord's name and address", 2},
    {"date11", nullptr, "From"}, {"date12", nullptr, "From"},
    {"amt1", nullptr, "rent paid"},
    {"youraddr21", nullptr, "Residence 2: your address", 1},
    {"lladdr21", nullptr, "Landlord's name and address", 1},
    {"youraddr22", nullptr, "Residence 2: your address", 2},
    {"lladdr22", nullptr, "Landlord's name and address", 2},
    {"date21", nullptr, "From"}, {"date22", nullptr, "From"},
    {"amt2", nullptr, "rent paid"},
    {"line17a", nullptr, "17a"}, {"line17b", nullptr, "17b"}, {"line17", nullptr, "17"},
    {"line18", nullptr, "18"}, {"line19", nullptr, "19"}, {"line20", nullptr, "20"},
    {"line21name", nullptr, "21"}, {"line21ssn", nullptr, "21"},
    {"line22", nullptr, "22"}, {"line23", nullptr, "23"},
    {"line24", nullptr, "24"}, {"line25", nullptr, "25"},
    {"line26dep", nullptr, "26"}, {"line26", nullptr, "26"},
    {"line27you", nullptr, "27"}, {"line27spouse", nullptr, "27"},
    {"line27number", nullptr, "27"}, {"line27", nullptr, "27"}, {"line28", nullptr, "28"},
    {"line29you", nullptr, "29"}, {"line29spouse", nullptr, "29"},
    {"line29number", nullptr, "29"}, {"line29", nullptr, "29"}, {"line30", nullptr, "30"},
    {"line31a", nullptr, "31a"}, {"line31daysres", nullptr, "Part-year resident"},
    {"line31part", nullptr, "Part-year resident"}, {"line31", nullptr, "31"},
    {"line32", nullptr, "32"}, {"line33", nullptr, "33"}, {"line34", nullptr, "34"},
    {"line35", nullptr, "35"}, {"line36", nullptr, "36"}, {"line37", nullptr, "37"},
    {"line38", nullptr, "38"}, {"line39", nullptr, "39"}, {"line40", nullptr, "40"},
    {"line41box", nullptr, "41"}, {"line41", nullptr, "41"}, {"line42", nullptr, "42"},
    {"line43a", nullptr, "43a"}, {"line43b", nullptr, "43b"},
    {"line43abbox", nullptr, "credit claimed"}, {"schftot", nullptr, "total of lines 43a and 43b"},
    {"line43cbox", nullptr, "43c"}, {"line43c", nullptr, "43c"},
    {"line43dbox", nullptr, "43d"}, {"line43d", nullptr, "43d"},
    {"line43ebox", nullptr, "43e"}, {"line43e", nullptr, "43e"},
    {"line43", nullptr, "43"}, {"line44", nullptr, "44"}, {"line45", nullptr, "45"},
    {"line46youbox", nullptr, "46"}, {"line46spousebox", nullptr, "46"}, {"line46", nullptr, "46"},
    {"line47", nullptr, "47"}, {"line48", nullptr, "48"}, {"line49", nullptr, "49"},
    {"line50", nullptr, "50"}, {"line51", nullptr, "51"}, {"refundapplied", nullptr, "52"},
    {"estpay1", nullptr, "1st payment"}, {"estpay2", nullptr, "2nd payment"},
    {"estpay3", nullptr, "3rd payment"}, {"estpay4", nullptr, "4th payment"},
    {"line53", nullptr, "53"}, {"line54", nullptr, "54"}, {"line55", nullptr, "55"},
    {"line56", nullptr, "56"}, {"line57", nullptr, "57"}, {"line58", nullptr, "58"},
    {"line59a", nullptr, "59a"}, {"line59b", nullptr, "59b"}, {"line59c", nullptr, "59c"},
    {"line59dbox", nullptr, "exception applies or Form M-2210 attached"},
    {"line59d", nullptr, "59d"}, {"line59", nullptr, "59"},
    {"esttax", nullptr, "1992 estimated tax worksheet"},
};

// One image file for each page, in page order. The laser test asserts that the number of entries
// equals the number of drawn pages, then walks the printout page by page and expects the first
// entry's name on the first line of page 1, the second's on the first line of page 2, and so on.
// Two swapped entries would fail just as a missing one would.
constexpr const char* kImages[] = {"MA1.HP", "MA1P2.HP", "MA1P3.HP"};

// An entry of kPlaced gives name, value, label and, as its fourth positional member, how many rows
// above the value the label stands. For youraddr12 that is 2: if its value appears on row r,
// "Residence 1: your address" must be on row r - 2, while youraddr11 with 1 takes the row between.
// Entries without it need the label on the value's own row. A bare line number must stand at
// column 5 of that row; longer wording may stand anywhere on it. A field of the form that is
// neither in kPlaced nor in by_name fails the first test as never printed.
constexpr MainFormLayout kLayout = {
    .form = 1,
    .formats = "MA1",
    .title = "Form 1 Massachusetts Resident Income Tax Return 1991",
    .pages = 3,
    .placed = kPlaced,
    .screen = "MA1.scr",
    .screen_numbers = 61,
    .images = kImages,
};

// The tests themselves are the TEST_P bodies in main_form_format_test.cpp; gtest joins them to
// this layout at startup through the shared fixture class, so both files must be linked into one
// program. The prefix Form1 keeps these runs apart from those of the other main form, which use
// the same fixture. The arrays behind the layout have static storage, so they last through every
// test.
INSTANTIATE_TEST_SUITE_P(Form1, MainFormFormat, testing::Values(kLayout),
                         test::layout_name);

}  // namespace
}  // namespace de91
