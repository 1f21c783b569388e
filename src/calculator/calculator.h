// The pop-up adding-machine calculator: a running result and a memory in hundredths, shown in a
// window over the form, whose result can be put into the field being edited. Its state is its
// own (no globals); it may call forms, screen and what is below them.
#pragma once

#include <cstdint>

namespace de91 {

// The window's page in the main system screen file; its fields are memory, result, entry and
// pending operator, in that order.
inline constexpr int kCalculatorPage = 7;
inline constexpr int kCalculatorEntryChars = 10;
// The range a computed result must stay in, hundredths.
inline constexpr int32_t kCalculatorHighest = 99'999'999;
inline constexpr int32_t kCalculatorLowest = -9'999'999;
inline constexpr int kCalculatorLimitMessage = 42;

// Runs the calculator. 1 when the user asked for a transfer, with the value (hundredths) in
// transfer; 0 when the user left without one. The caller starts transfer at 0.
int calculator(int32_t& transfer);

// Applies one operation ('+', '-', '*', '/') of the number in entry to result, then blanks the
// entry's 10 characters. 1, or 0 when the result would leave the range (message 42, result kept).
int math(int op, char* entry, int32_t& result);

// The decimal number a text begins with, after blanks and an optional sign; 0 when there is none.
double leading_number(const char* text);

// The form's calculator command: runs the calculator and puts a transferred result into field
// fld of form type `type` as that field's type takes it.
void choice_calculator(int type, int fld);

}  // namespace de91
