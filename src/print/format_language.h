// The bytes of the print format language that more than one reader of a format knows: the
// command bytes and how many operand bytes follow each. The interpreter, the check of a whole
// format, and p91asm's assembler and disassembler all go by this one table.
#pragma once

#include <cstdint>

namespace de91::format {

inline constexpr uint8_t kSlash = '/';    // "//c" marks a section, a lone "/" prints as itself
inline constexpr uint8_t kNameEnd = '*';  // ends the name after a special value or laser image
inline constexpr int kFirstCommand = 220;
inline constexpr uint8_t kCarriageReturn = 220;
inline constexpr uint8_t kEndOfLine = 221;
inline constexpr uint8_t kColumn = 223;
inline constexpr uint8_t kField = 225;
inline constexpr uint8_t kCheck = 226;
inline constexpr uint8_t kSpecial = 227;
inline constexpr uint8_t kPageStart = 228;
inline constexpr uint8_t kUnderlineOn = 238;
inline constexpr uint8_t kUnderlineOff = 239;
inline constexpr uint8_t kPageEnd = 240;
inline constexpr uint8_t kReset = 241;
inline constexpr uint8_t kRepeat = 242;
inline constexpr uint8_t kValue = 243;
inline constexpr uint8_t kLaser = 244;
inline constexpr uint8_t kNop = 255;

// The fixed operand bytes after a command byte; a special value and a laser image are followed
// by a name up to kNameEnd instead.
constexpr int operand_bytes(int command) {
  switch (command) {
    case kColumn:
    case kField:
    case kValue:
    case kPageStart: return 1;
    case kRepeat: return 2;
    case kCheck: return 3;
    default: return 0;
  }
}

constexpr bool takes_name(int command) { return command == kSpecial || command == kLaser; }

}  // namespace de91::format
