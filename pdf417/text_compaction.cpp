// Text compaction with one character of look-ahead.
#include "pdf417/text_compaction.h"

#include "pdf417/text_char_table.h"

namespace pdf417 {
namespace {

// Values that are latches and shifts rather than characters.
constexpr std::uint8_t kPad = 29;                // also the Punctuation shift
constexpr std::uint8_t kAlphaToLower = 27;
constexpr std::uint8_t kToMixed = 28;            // from Alpha and Lower
constexpr std::uint8_t kLowerShiftAlpha = 27;
constexpr std::uint8_t kLowerToAlpha = 28;       // sent twice: via Mixed
constexpr std::uint8_t kMixedToAlpha = 28;
constexpr std::uint8_t kMixedToLower = 27;
constexpr std::uint8_t kMixedToPunctuation = 25;
constexpr std::uint8_t kShiftPunctuation = 29;
constexpr std::uint8_t kPunctuationToAlpha = 29;

// Collects values and writes a codeword for each full pair, so no list of
// pending values needs to be stored.
class ValueWriter {
 public:
  explicit ValueWriter(std::vector<std::uint16_t>& out) : out_(out) {}
  void Put(std::uint8_t v) {
    if (!hasHalf_) {
      half_ = v;
      hasHalf_ = true;
    } else {
      out_.push_back(static_cast<std::uint16_t>(30 * half_ + v));
      hasHalf_ = false;
    }
  }
  bool Odd() const { return hasHalf_; }

 private:
  std::vector<std::uint16_t>& out_;
  std::uint8_t half_ = 0;
  bool hasHalf_ = false;
};

// The sub-modes of the item after `i`, 0 when there is none or it is not a
// text data item.
std::uint8_t NextSubModes(std::span<const CodewordItem> run, std::size_t i) {
  if (i + 1 >= run.size() || run[i + 1].IsControl()) return 0;
  return ClassifyTextChar(run[i + 1].Byte()).subModes;
}

// Writes the latch or shift values that reach a character of sub-modes `m`
// from `sub`, and updates `sub` for a latch.
void SwitchSubMode(std::uint8_t& sub, std::uint8_t m, std::uint8_t next, ValueWriter& w) {
  switch (sub) {
    case kSubAlpha:
      if (m & kSubMixed) {
        w.Put(kToMixed);
        sub = kSubMixed;
      } else if (m & kSubPunctuation) {
        if (next & kSubPunctuation) {
          w.Put(kToMixed);
          w.Put(kMixedToPunctuation);
          sub = kSubPunctuation;
        } else {
          w.Put(kShiftPunctuation);
        }
      } else {  // Lower
        w.Put(kAlphaToLower);
        sub = kSubLower;
      }
      break;
    case kSubLower:
      if (m & kSubAlpha) {
        if (next & kSubAlpha) {
          w.Put(kLowerToAlpha);
          w.Put(kLowerToAlpha);
          sub = kSubAlpha;
        } else {
          w.Put(kLowerShiftAlpha);
        }
      } else if (m & kSubMixed) {
        w.Put(kToMixed);
        sub = kSubMixed;
      } else {  // Punctuation
        if (next & kSubPunctuation) {
          w.Put(kToMixed);
          w.Put(kMixedToPunctuation);
          sub = kSubPunctuation;
        } else {
          w.Put(kShiftPunctuation);
        }
      }
      break;
    case kSubMixed:
      if (m & kSubAlpha) {
        w.Put(kMixedToAlpha);
        sub = kSubAlpha;
      } else if (m & kSubLower) {
        w.Put(kMixedToLower);
        sub = kSubLower;
      } else {  // Punctuation
        if (next & kSubPunctuation) {
          w.Put(kMixedToPunctuation);
          sub = kSubPunctuation;
        } else {
          w.Put(kShiftPunctuation);
        }
      }
      break;
    default:  // Punctuation: every way out goes through Alpha
      w.Put(kPunctuationToAlpha);
      sub = kSubAlpha;
      if (m & kSubAlpha) break;
      if (m & kSubLower) {
        w.Put(kAlphaToLower);
        sub = kSubLower;
      } else {
        w.Put(kToMixed);
        sub = kSubMixed;
      }
      break;
  }
}

// The latch that completes an odd value count before an ECI group.
void LatchBeforeEci(std::uint8_t& sub, ValueWriter& w) {
  switch (sub) {
    case kSubAlpha:
    case kSubLower:
      w.Put(kToMixed);
      sub = kSubMixed;
      break;
    case kSubMixed:
      w.Put(kMixedToAlpha);
      sub = kSubAlpha;
      break;
    default:
      w.Put(kPunctuationToAlpha);
      sub = kSubAlpha;
      break;
  }
}

}  // namespace

bool IsTextChar(std::uint8_t byte) {
  return (byte >= 32 && byte <= 126) || byte == 9 || byte == 10 || byte == 13;
}

TextCharClass ClassifyTextChar(std::uint8_t byte) {
  if (byte >= kTextCharTable.size()) return {};
  const TextCharEntry& e = kTextCharTable[byte];
  return {e.value, e.subModes};
}

void PackTextValues(std::span<const std::uint8_t> values, std::vector<std::uint16_t>& out) {
  for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
    out.push_back(static_cast<std::uint16_t>(30 * values[i] + values[i + 1]));
  }
}

bool EncodeText(std::span<const CodewordItem> run, std::vector<std::uint16_t>& out,
                std::uint8_t startSubMode, bool cutByEci, std::uint8_t& endSubMode) {
  endSubMode = startSubMode;
  if (run.empty()) return false;
  std::uint8_t sub = startSubMode;
  ValueWriter w(out);
  for (std::size_t i = 0; i < run.size(); ++i) {
    const CodewordItem& item = run[i];
    if (item.IsControl()) {
      if (item.value != kShiftByte || i + 1 >= run.size()) continue;
      // The pad is a Punctuation shift elsewhere, harmless before 913; in
      // Punctuation it latches back to Alpha.
      if (w.Odd()) {
        w.Put(kPad);
        if (sub == kSubPunctuation) sub = kSubAlpha;
      }
      out.push_back(kShiftByte);
      out.push_back(run[i + 1].Byte());
      ++i;
      continue;
    }
    const TextCharClass c = ClassifyTextChar(item.Byte());
    if (c.subModes == 0) {
      endSubMode = sub;
      return false;
    }
    if ((c.subModes & sub) == 0) SwitchSubMode(sub, c.subModes, NextSubModes(run, i), w);
    w.Put(c.value);
  }
  if (w.Odd()) {
    if (cutByEci) {
      LatchBeforeEci(sub, w);
    } else {
      w.Put(kPad);
    }
  }
  endSubMode = sub;
  return true;
}

bool Pdf417Barcode::EncodeTextRun(std::span<const CodewordItem> run,
                                  std::vector<std::uint16_t>& out) const {
  std::uint8_t end = kSubAlpha;
  return EncodeText(run, out, kSubAlpha, false, end);
}

ErrorCode Pdf417Barcode::CompactText(std::span<const CodewordItem> run) {
  for (std::size_t i = 0; i < run.size(); ++i) {
    const CodewordItem& item = run[i];
    if (item.IsControl()) {
      if (item.value == kShiftByte) ++i;  // any byte may follow a shift
      continue;
    }
    if (!IsTextChar(item.Byte())) return kTextModeCharacters;
  }
  const bool cutByEci = textRunCutByEci_;
  textRunCutByEci_ = false;
  if (run.empty()) return kOk;

  // After a 900 latch the reader is in Alpha; otherwise the run continues
  // the sub-mode that a text run before an ECI group left.
  std::uint8_t start = textSubMode_;
  if (!inInitialTextMode_) {
    codewords_.push_back(kLatchText);
    start = kSubAlpha;
  }
  std::uint8_t end = kSubAlpha;
  if (!EncodeText(run, codewords_, start, cutByEci, end)) return kFail;
  textSubMode_ = cutByEci ? end : static_cast<std::uint8_t>(kSubAlpha);
  return kOk;
}

}  // namespace pdf417
