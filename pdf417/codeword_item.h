// The element of the stream between escape processing and compaction.
#pragma once

#include <cstdint>
#include <vector>

namespace pdf417 {

struct CodewordItem {
  // Data item: the byte 0..255 still to be compacted.
  // Control item: a finished codeword 0..928, copied unchanged.
  std::uint16_t value = 0;
  std::uint8_t flag = 0;  // kDataItem or kControlItem

  static constexpr std::uint8_t kDataItem = 0;
  static constexpr std::uint8_t kControlItem = 1;

  bool IsControl() const { return flag != kDataItem; }
  std::uint8_t Byte() const { return static_cast<std::uint8_t>(value & 0xFF); }

  static CodewordItem Data(std::uint8_t byte) { return {byte, kDataItem}; }
  static CodewordItem Control(std::uint16_t codeword) { return {codeword, kControlItem}; }

  friend bool operator==(const CodewordItem&, const CodewordItem&) = default;
};

using ItemStream = std::vector<CodewordItem>;

// Codewords with a fixed meaning in the symbol.
inline constexpr std::uint16_t kLatchText = 900;
inline constexpr std::uint16_t kLatchByte = 901;
inline constexpr std::uint16_t kLatchNumeric = 902;
inline constexpr std::uint16_t kShiftByte = 913;
inline constexpr std::uint16_t kReaderInit = 921;
inline constexpr std::uint16_t kMacroTerminator = 922;
inline constexpr std::uint16_t kMacroOptionalField = 923;
inline constexpr std::uint16_t kLatchByte6 = 924;
inline constexpr std::uint16_t kEciUserDefined = 925;
inline constexpr std::uint16_t kEciGeneralPurpose = 926;
inline constexpr std::uint16_t kEciCharacterSet = 927;
inline constexpr std::uint16_t kMacroBegin = 928;
inline constexpr std::uint16_t kPadCodeword = 900;

}  // namespace pdf417
