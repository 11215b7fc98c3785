// Segmentation of an item stream into runs, one compaction mode per run.
#include "pdf417/barcode.h"

namespace pdf417 {
namespace {

bool IsModeItem(std::uint16_t v) {
  return v == kLatchText || v == kLatchNumeric || v == kLatchByte6;
}

int ModeOf(std::uint16_t modeItem) {
  if (modeItem == kLatchNumeric) return 2;
  if (modeItem == kLatchByte6) return 3;
  return 1;
}

// Items of an ECI group after its head.
std::size_t EciGroupTail(std::uint16_t head) {
  if (head == kEciGeneralPurpose) return 2;
  if (head == kEciCharacterSet || head == kEciUserDefined) return 1;
  return 0;
}

}  // namespace

ErrorCode Pdf417Barcode::CompactRun(int mode, std::span<const CodewordItem> run) {
  if (run.empty()) return kOk;
  switch (mode) {
    case 1:
      return CompactText(run);
    case 2:
      return CompactNumeric(run);
    case 3:
      return CompactBytes(run);
    default:
      return kInvalidArgument;
  }
}

ErrorCode Pdf417Barcode::CompactSegments(const ItemStream& items) {
  int mode = 1;
  // The pending run is always a contiguous stretch [runStart, i) of the stream.
  std::size_t runStart = 0;
  textSubMode_ = kSubAlpha;
  textRunCutByEci_ = false;
  const std::span<const CodewordItem> all(items);

  std::size_t i = 0;
  while (i < items.size()) {
    const CodewordItem& item = items[i];
    if (!item.IsControl()) {
      ++i;
      continue;
    }
    if (item.value == kShiftByte && mode == 1) {
      i += (i + 1 < items.size()) ? 2 : 1;  // the shifted byte stays in the run
      continue;
    }
    const bool modeItem = IsModeItem(item.value);
    // A control item that keeps the mode (ECI group, 921) cuts a text run
    // without leaving text: the run after it continues the sub-mode.
    textRunCutByEci_ = !modeItem;
    if (ErrorCode rc = CompactRun(mode, all.subspan(runStart, i - runStart)); rc != kOk) {
      return rc;
    }
    textRunCutByEci_ = false;
    codewords_.push_back(item.value);
    std::size_t next = i + 1;
    if (modeItem) {
      mode = ModeOf(item.value);
      textSubMode_ = kSubAlpha;
    } else {
      for (std::size_t t = EciGroupTail(item.value); t > 0 && next < items.size(); --t, ++next) {
        codewords_.push_back(items[next].value);
      }
    }
    i = next;
    runStart = next;
  }
  textRunCutByEci_ = false;
  const ErrorCode rc = CompactRun(mode, all.subspan(runStart));
  textSubMode_ = kSubAlpha;
  textRunCutByEci_ = false;
  return rc;
}

}  // namespace pdf417
