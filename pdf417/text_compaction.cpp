// Text compaction with one character of look-ahead.
#include "pdf417/text_compaction.h"

#include <array>

#include "pdf417/barcode.h"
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

// The pending values of a run, written with PackTextValues before a byte
// shift and at the end. A run's values are held in a small buffer that is
// written out whenever it fills; its size is even, so the pairs stay intact.
class PendingValues {
 public:
  explicit PendingValues(std::vector<std::uint16_t>& out) : out_(out) {}
  void Put(std::uint8_t v) {
    values_[count_++] = v;
    if (count_ == values_.size()) Write();
  }
  bool Odd() const { return count_ % 2 != 0; }
  void Write() {
    PackTextValues(std::span<const std::uint8_t>(values_.data(), count_), out_);
    count_ = 0;
  }

 private:
  std::vector<std::uint16_t>& out_;
  std::array<std::uint8_t, 8> values_;  // written before it is read
  std::size_t count_ = 0;
};

// The sub-modes of the item after `i`, 0 when there is none or it is not a
// text data item.
std::uint8_t NextSubModes(std::span<const CodewordItem> run, std::size_t i) {
  if (i + 1 >= run.size() || run[i + 1].IsControl()) return 0;
  return ClassifyTextChar(run[i + 1].Byte()).subModes;
}

// Writes the latch or shift values that reach a character of sub-modes `m`
// from `sub`, and updates `sub` for a latch.
void SwitchSubMode(std::uint8_t& sub, std::uint8_t m, std::uint8_t next, PendingValues& w) {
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
void LatchBeforeEci(std::uint8_t& sub, PendingValues& w) {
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

bool EncodeText(std::span<const CodewordItem> run, std::vector<std::uint16_t>& out,
                std::uint8_t startSubMode, bool cutByEci, std::uint8_t& endSubMode) {
  endSubMode = startSubMode;
  if (run.empty()) return false;
  std::uint8_t sub = startSubMode;
  PendingValues w(out);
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
      w.Write();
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
  w.Write();
  endSubMode = sub;
  return true;
}

// The Macro PDF417 text fields: no 900 latch, starts in Alpha.
bool Pdf417Barcode::EncodeTextRun(std::span<const CodewordItem> run,
                                  std::vector<std::uint16_t>& out) const {
  std::uint8_t end = kSubAlpha;
  return EncodeText(run, out, kSubAlpha, false, end);
}

// Appends to Codewords, with a 900 latch once the symbol has left its initial
// text mode (the reader is then in Alpha); otherwise the run starts in
// `subMode`, which a text run before an ECI group may have left. 5 for a byte
// it cannot hold, with nothing written.
Pdf417Barcode::RunEnd Pdf417Barcode::CompactText(std::span<const CodewordItem> run,
                                                 std::uint8_t subMode, bool cutByEci) {
  int shifts = 0;
  for (std::size_t i = 0; i < run.size(); ++i) {
    const CodewordItem& item = run[i];
    if (item.IsControl()) {
      if (item.value == kShiftByte && i + 1 < run.size()) {
        ++shifts;
        ++i;  // any byte may follow a shift
      }
      continue;
    }
    if (!IsTextChar(item.Byte())) return {kTextModeCharacters, subMode};
  }
  if (run.empty()) return {kOk, subMode};

  std::uint8_t start = subMode;
  if (!inInitialTextMode_) {
    codewords_.push_back(kLatchText);
    NoteRun(RunKind::kText, 1);
    start = kSubAlpha;
  }
  const std::size_t before = codewords_.size();
  std::uint8_t end = kSubAlpha;
  if (!EncodeText(run, codewords_, start, cutByEci, end)) return {kFail, subMode};
  NoteRun(RunKind::kText, static_cast<int>(codewords_.size() - before), shifts);
  return {kOk, end};
}

}  // namespace pdf417
