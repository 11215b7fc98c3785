// Segmentation of an item stream into runs, one compaction mode per run.
#include "pdf417/barcode.h"
#include "pdf417/text_compaction.h"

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

RunKind KindOf(int mode) {
  if (mode == 2) return RunKind::kNumeric;
  if (mode == 3) return RunKind::kByte;
  return RunKind::kText;
}

// Items of an ECI group after its head.
std::size_t EciGroupTail(std::uint16_t head) {
  if (head == kEciGeneralPurpose) return 2;
  if (head == kEciCharacterSet || head == kEciUserDefined) return 1;
  return 0;
}

}  // namespace

Pdf417Barcode::RunEnd Pdf417Barcode::CompactRun(int mode, std::span<const CodewordItem> run,
                                                std::uint8_t subMode, bool cutByEci) {
  if (run.empty()) return {kOk, subMode};
  switch (mode) {
    case 1:
      return CompactText(run, subMode, cutByEci);
    case 2:
      return {CompactNumeric(run), subMode};
    case 3:
      return {CompactBytes(run), subMode};
    default:
      return {kInvalidArgument, subMode};
  }
}

// Cuts the stream into runs at control items and compacts each run; a mode
// item (900, 902, 924) switches the mode, other control items (ECI groups,
// 921) are written in place. A text run cut by an ECI group ends on a latch
// rather than the pad, and the text after the group carries on in that
// sub-mode (readers keep the sub-mode across ECI codewords); a mode item
// starts the next text in Alpha. Returns 5 or 6 from the first run that
// cannot be compacted.
ErrorCode Pdf417Barcode::CompactSegments(const ItemStream& items) {
  int mode = 1;
  std::uint8_t subMode = kSubAlpha;
  // The pending run is always a contiguous stretch [runStart, i) of the stream.
  std::size_t runStart = 0;
  const std::span<const CodewordItem> all(items);

  const std::size_t n = items.size();
  std::size_t i = 0;
  while (true) {
    while (i < n && !items[i].IsControl()) ++i;  // data items stay in the run
    if (i == n) break;
    const CodewordItem& item = items[i];
    if (item.value == kShiftByte && mode == 1) {
      i += (i + 1 < n) ? 2 : 1;  // the shifted byte stays in the run
      continue;
    }
    const bool modeItem = IsModeItem(item.value);
    // A control item that keeps the mode (ECI group, 921) cuts a text run
    // without leaving text: the run after it continues the sub-mode.
    const RunEnd end = CompactRun(mode, all.subspan(runStart, i - runStart), subMode, !modeItem);
    if (end.Result != kOk) return end.Result;
    subMode = end.SubMode;
    codewords_.push_back(item.value);
    std::size_t next = i + 1;
    if (modeItem) {
      mode = ModeOf(item.value);
      subMode = kSubAlpha;
      NoteRun(KindOf(mode), 1);
    } else {
      for (std::size_t t = EciGroupTail(item.value); t > 0 && next < n; --t, ++next) {
        codewords_.push_back(items[next].value);
      }
      if (item.value == kReaderInit) {
        NoteGroup(RunKind::kReaderInit, 1);
      } else if (EciGroupTail(item.value) > 0) {
        NoteGroup(RunKind::kEci, static_cast<int>(next - i));
      } else {
        NoteRun(KindOf(mode), 1);  // a 913 outside text: written as it stands
      }
    }
    i = next;
    runStart = next;
  }
  return CompactRun(mode, all.subspan(runStart), subMode, false).Result;
}

}  // namespace pdf417
