// Automatic compaction: marks the item stream with mode changes and byte
// shifts, then hands it to the segmentation.
#include "pdf417/auto_compaction.h"

#include "pdf417/ascii.h"
#include "pdf417/barcode.h"
#include "pdf417/numeric_compaction.h"
#include "pdf417/text_compaction.h"

namespace pdf417 {
namespace {

// Text characters that end a byte run.
constexpr std::size_t kTextCharsEndingByteRun = 5;

enum class Mode { kText, kNumeric, kByte };

}  // namespace

std::size_t CountDigits(const ItemStream& items, std::size_t pos) {
  std::size_t count = 0;
  for (std::size_t i = pos; i < items.size(); ++i) {
    if (items[i].IsControl()) continue;
    if (!IsAsciiDigit(static_cast<char>(items[i].Byte()))) break;
    ++count;
  }
  return count;
}

std::size_t CountTextRun(const ItemStream& items, std::size_t pos) {
  std::size_t count = 0;
  std::size_t digits = 0;
  for (std::size_t i = pos; i < items.size(); ++i) {
    if (items[i].IsControl()) continue;
    const std::uint8_t b = items[i].Byte();
    if (IsAsciiDigit(static_cast<char>(b))) {
      ++count;
      // The count already includes these 13 digits, so they are taken off again: "AB" and 13
      // digits reach 15 and return 2, leaving the digits to a numeric run.
      if (++digits == kMinNumericRun) return count - kMinNumericRun;
    } else if (IsTextChar(b)) {
      ++count;
      digits = 0;
    } else {
      break;
    }
  }
  return count;
}

std::size_t CountByteRun(const ItemStream& items, std::size_t pos) {
  std::size_t bytes = 0;
  std::size_t text = 0;
  for (std::size_t i = pos; i < items.size(); ++i) {
    if (items[i].IsControl()) continue;
    if (IsTextChar(items[i].Byte())) {
      if (++text == kTextCharsEndingByteRun) break;
    } else {
      ++bytes;
    }
  }
  return bytes;
}

// Each turn of the loop settles the stretch that starts at p. "AB", 13 digits and one non-text
// byte become the two letters without a latch, a numeric latch with the digits, then a byte latch
// with the byte: the 913 shift is for text mode only.
ErrorCode Pdf417Barcode::CompactAuto(const ItemStream& items) {
  ItemStream marked;
  marked.reserve(items.size() + 20);
  // A symbol starts in text mode, so leading text needs no latch.
  Mode mode = Mode::kText;
  // Copies `count` items from p on, control items among them included.
  auto copy = [&](std::size_t p, std::size_t count) {
    marked.insert(marked.end(), items.begin() + static_cast<std::ptrdiff_t>(p),
                  items.begin() + static_cast<std::ptrdiff_t>(p + count));
  };
  auto enter = [&](Mode m, std::uint16_t latch) {
    if (mode == m) return;
    marked.push_back(CodewordItem::Control(latch));
    mode = m;
  };

  std::size_t p = 0;
  while (p < items.size()) {
    if (items[p].IsControl()) {
      marked.push_back(items[p]);
      ++p;
      continue;
    }
    // Digits are tested first because CountTextRun gives 0 at the start of 13 digits.
    if (const std::size_t c = CountDigits(items, p); c >= kMinNumericRun) {
      enter(Mode::kNumeric, kLatchNumeric);
      copy(p, c);
      p += c;
      continue;
    }
    if (const std::size_t d = CountTextRun(items, p); d > 0) {
      enter(Mode::kText, kLatchText);
      copy(p, d);
      p += d;
      continue;
    }
    // What gets here is a non-text byte, so d is at least 1 and the loop moves on.
    const std::size_t d = CountByteRun(items, p);
    // The shift covers one byte and text mode stays in force, so mode is left alone and the next
    // text run adds no latch.
    if (d == 1 && mode == Mode::kText) {
      marked.push_back(CodewordItem::Control(kShiftByte));
      marked.push_back(CodewordItem::Data(items[p].Byte()));
      ++p;
      continue;
    }
    enter(Mode::kByte, kLatchByte6);
    copy(p, d);
    p += d;
  }
  return CompactSegments(marked);
}

}  // namespace pdf417
