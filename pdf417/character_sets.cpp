// Finding a character set by number or name, and reading its characters.
#include "pdf417/character_sets.h"

#include "pdf417/ascii.h"

namespace pdf417 {
namespace {

// A name as compared: lower case, without '-' and '_'.
bool SameName(std::string_view a, std::string_view b) {
  auto key = [](std::string_view s, std::size_t& i) -> int {
    while (i < s.size() && (s[i] == '-' || s[i] == '_')) ++i;
    if (i == s.size()) return -1;
    return static_cast<unsigned char>(AsciiLower(s[i++]));
  };
  std::size_t i = 0;
  std::size_t j = 0;
  for (;;) {
    const int x = key(a, i);
    const int y = key(b, j);
    if (x != y) return false;
    if (x < 0) return true;
  }
}

}  // namespace

const CharacterSet* FindCharacterSet(std::uint32_t eci) {
  for (const CharacterSet& set : CharacterSets()) {
    if (set.Eci == eci) return &set;
  }
  return nullptr;
}

const CharacterSet* FindCharacterSetByName(std::string_view name) {
  for (const CharacterSet& set : CharacterSets()) {
    for (std::string_view known : set.Names) {
      if (SameName(known, name)) return &set;
    }
  }
  return nullptr;
}

CharacterReader::CharacterReader(const CharacterSet* set)
    : form_(set ? set->Form : CharacterForm::kSingleByte), set_(set) {}

void CharacterReader::Feed(std::uint8_t b) {
  if (b >= 0x80) beyondAscii_ = true;
  if (pending_ > 0) {
    if (form_ == CharacterForm::kUtf8 && (b < low_ || b > high_)) {
      // The open character is broken: this byte starts afresh.
      valid_ = false;
      pending_ = 0;
    } else {
      --pending_;
      low_ = 0x80;
      high_ = 0xBF;
      return;
    }
  }
  ++characters_;
  switch (form_) {
    case CharacterForm::kSingleByte:
      return;
    case CharacterForm::kDoubleByte:
      if (set_->IsLead(b)) pending_ = 1;
      return;
    case CharacterForm::kUtf8:
      break;
  }
  // The second byte's range after each lead byte keeps out overlong forms,
  // surrogates and code points above U+10FFFF.
  low_ = 0x80;
  high_ = 0xBF;
  if (b < 0x80) return;
  if (b >= 0xC2 && b <= 0xDF) {
    pending_ = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    pending_ = 2;
    if (b == 0xE0) low_ = 0xA0;
    if (b == 0xED) high_ = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    pending_ = 3;
    if (b == 0xF0) low_ = 0x90;
    if (b == 0xF4) high_ = 0x8F;
  } else {
    valid_ = false;  // a continuation byte without a lead, C0, C1, F5..FF
  }
}

}  // namespace pdf417
