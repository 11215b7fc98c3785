// The character sets an ECI names, as far as this program knows them: their
// numbers, the names the command line takes, and how their bytes form
// characters (to count them, and to cut text only between characters).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace pdf417 {

// The ECI for UTF-8.
inline constexpr std::uint32_t kUtf8Eci = 26;

enum class CharacterForm : std::uint8_t {
  kSingleByte,  // every byte one character
  kUtf8,        // one to four bytes, as UTF-8 has them
  kDoubleByte,  // a lead byte takes the byte after it into its character
};

struct CharacterSet {
  std::uint32_t Eci = 0;
  // The name first, then its aliases. Compared without regard to case, '-'
  // and '_' (NameKey).
  std::span<const std::string_view> Names;
  CharacterForm Form = CharacterForm::kSingleByte;
  // kDoubleByte: the lead bytes, one or two ranges (the second may be empty).
  std::uint8_t LeadFirst = 0, LeadLast = 0, LeadFirst2 = 1, LeadLast2 = 0;

  bool IsLead(std::uint8_t b) const {
    return (b >= LeadFirst && b <= LeadLast) || (b >= LeadFirst2 && b <= LeadLast2);
  }
};

// Every known set, in ECI order; each ECI once.
std::span<const CharacterSet> CharacterSets();

const CharacterSet* FindCharacterSet(std::uint32_t eci);
// By any of its names, without regard to case, '-' and '_' ("UTF8",
// "Shift-JIS", "iso_8859_1"); null when none has it.
const CharacterSet* FindCharacterSetByName(std::string_view name);

// Follows a byte string character by character. Bytes that are not valid in
// the set (a UTF-8 sequence that is malformed or cut off) make it invalid
// for good; it still says where characters begin as best it can, so that a
// cut is never worse than without it.
class CharacterReader {
 public:
  // No set: every byte is a character of its own, valid.
  explicit CharacterReader(const CharacterSet* set = nullptr);

  void Feed(std::uint8_t byte);
  // The next byte would begin a character.
  bool AtBoundary() const { return pending_ == 0; }
  // Every byte so far fitted, and no character is left open.
  bool Valid() const { return valid_ && pending_ == 0; }
  std::size_t Characters() const { return characters_; }
  bool BeyondAscii() const { return beyondAscii_; }

 private:
  CharacterForm form_ = CharacterForm::kSingleByte;
  const CharacterSet* set_ = nullptr;
  std::uint8_t pending_ = 0;  // bytes still to come of the open character
  // UTF-8: the range the next continuation byte must be in.
  std::uint8_t low_ = 0x80, high_ = 0xBF;
  bool valid_ = true;
  bool beyondAscii_ = false;
  std::size_t characters_ = 0;
};

}  // namespace pdf417
