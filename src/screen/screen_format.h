// The byte format of screen records, shared by the screen compiler and the screen loader.
#pragma once

#include <cstdint>

namespace de91::scrfmt {

inline constexpr uint8_t kPageMark = '-';   // then one byte: the page number
inline constexpr uint8_t kRecordEnd = '~';
inline constexpr uint8_t kItemEnd = 0xFF;   // ends a text, a label, or a field without either

// Low nibble of the type byte: 0-9 field types, 10 text, 11 menu choice (12-15 read as type 0).
inline constexpr int kKindText = 10;
inline constexpr int kKindChoice = 11;
// Field type letters by kind.
inline constexpr char kTypeLetters[10] = {'A', 'B', 'Y', 'I', 'N', '$', '%', 'Z', '@', 'X'};
// High nibble: a text item's class (1-3), or 1 for a field in the window colours.
inline constexpr int kWindowNibble = 1;
inline constexpr uint8_t kProtectedLength = 0x80;  // in a field's length byte
inline constexpr int kMaxWidth = 127;

inline constexpr int kMaxItems = 255;  // fields, and text items, per record
inline constexpr int kMaxPage = 25;
inline constexpr int kSystemPool = 6000;  // text bytes and their NULs, system screen files
inline constexpr int kFormPool = 6500;    // the same for a form screen
inline constexpr int kLabelPool = 2600;   // labels and their NULs of every form
inline constexpr int kMaxSupportLabel = 3;  // label length on a field with a supporting form

// Forms list and form screen file.
inline constexpr int kNamePool = 350;
inline constexpr int kDescPool = 750;
inline constexpr int kFormsLines = 20;
inline constexpr int kOffsets = 20;  // little-endian int32 at the start of the form screen file

// Text commands.
inline constexpr uint8_t kWindowCmd = '@';  // then 12 characters: "?TT?LL?BB?RR"
inline constexpr int kWindowCmdLen = 13;
inline constexpr uint8_t kRepeatCmd = '<';  // then count, then the character

// The word dictionary: codes 127 to 175 stand for these words; 169 and 170 for themselves.
inline constexpr int kDictFirst = 127;
inline constexpr int kDictLast = 175;
inline constexpr const char* kDictionary[kDictLast - kDictFirst + 1] = {
    "==>",  "line",   "from",     "the",  "tax",    "Form",     "you",     "able",
    "Add",  "income", "amount",   "instruction",   "tion",     "in",      "Subtract",
    "Total", "nter",  "loss",     "redit", "pouse", "employ",   "child",   "Amount",
    "ent",  "Schedule", "heck",   "en",   "ed",     "Kestravonix", "are",  "all",
    "total", "er",    "on",       "or",   "of",     "is",       "and",     "re",
    "PART", "es",     "through",  nullptr, nullptr, "ate",      "age",     "to",
    "ecurity", "with"};

inline constexpr bool is_dictionary_code(uint8_t c) {
  return c >= kDictFirst && c <= kDictLast && kDictionary[c - kDictFirst] != nullptr;
}

}  // namespace de91::scrfmt
