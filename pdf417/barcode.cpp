// Pdf417Barcode: construction, property setters and the encode pipeline.
#include "pdf417/barcode.h"

#include <limits>
#include <utility>

#include "pdf417/error_correction.h"
#include "pdf417/limits.h"

namespace pdf417 {
namespace {

// More than the 928 codewords of the largest symbol, so a normal encode does not reallocate.
constexpr std::size_t kCodewordReserve = 1000;

// A codeword count for the report; no data comes near the limit.
int ReportedCount(std::size_t n) {
  constexpr std::size_t kMax = static_cast<std::size_t>(std::numeric_limits<int>::max());
  return static_cast<int>(n < kMax ? n : kMax);
}

}  // namespace

// Encodes the default properties at once: locked_ starts false, so Regenerate replaces kFail with
// the real result.
Pdf417Barcode::Pdf417Barcode() {
  matrix_.Clear();
  lastResult_ = kFail;
  Regenerate();
}

Pdf417Barcode::~Pdf417Barcode() = default;

// An unchanged value returns kOk without encoding, even if the last encode failed; LastResult
// tells that. A new value stays stored when its encode fails.
ErrorCode Pdf417Barcode::SetEncodingInt(std::int32_t& field, std::int32_t value) {
  if (field == value) return kOk;
  field = value;
  return Regenerate();
}

ErrorCode Pdf417Barcode::SetEncodingText(std::string& field, std::string_view value) {
  if (field == value) return kOk;
  field.assign(value);
  return Regenerate();
}

ErrorCode Pdf417Barcode::SetEncodingFlag(bool& field, bool value) {
  if (field == value) return kOk;
  field = value;
  return Regenerate();
}

ErrorCode Pdf417Barcode::SetDataToEncode(std::string_view data) {
  return SetEncodingText(dataToEncode_, data);
}
ErrorCode Pdf417Barcode::SetCompactionMode(std::int32_t mode) {
  return SetEncodingInt(compactionMode_, mode);
}
ErrorCode Pdf417Barcode::SetDataColumns(std::int32_t columns) {
  return SetEncodingInt(dataColumns_, columns);
}
ErrorCode Pdf417Barcode::SetDataRows(std::int32_t rows) { return SetEncodingInt(dataRows_, rows); }
ErrorCode Pdf417Barcode::SetErrorCorrectionLevel(std::int32_t level) {
  return SetEncodingInt(errorCorrectionLevel_, level);
}

// Switching changes only whether the right row indicator is laid out, so the codewords are reused.
// This works while Locked too, and leaves LastResult as it was.
ErrorCode Pdf417Barcode::SetCompactPDF(bool compact) {
  if (compactPdf_ == compact) return kOk;
  compactPdf_ = compact;
  const bool built = matrix_.Build(usedColumns_, usedRows_, compactPdf_,
                                   static_cast<std::uint8_t>(usedEcLevel_), codewords_);
  return built ? kOk : kFail;
}

// Drawing properties: read by the geometry and the drawing when they run.
ErrorCode Pdf417Barcode::SetOrientation(std::int32_t degrees) {
  // Stored unchecked, like the other drawing properties: kOk here says nothing about whether the
  // value can be drawn.
  orientation_ = degrees;
  return kOk;
}
ErrorCode Pdf417Barcode::SetBackColor(std::uint32_t colour) {
  backColor_ = colour;
  return kOk;
}
ErrorCode Pdf417Barcode::SetForeColor(std::uint32_t colour) {
  foreColor_ = colour;
  return kOk;
}
ErrorCode Pdf417Barcode::SetQuietZone(bool on) {
  quietZone_ = on;
  return kOk;
}
ErrorCode Pdf417Barcode::SetAlignH(std::int32_t align) {
  alignH_ = align;
  return kOk;
}
ErrorCode Pdf417Barcode::SetAlignV(std::int32_t align) {
  alignV_ = align;
  return kOk;
}
ErrorCode Pdf417Barcode::SetY2XRatio(double ratio) {
  y2xRatio_ = ratio;
  return kOk;
}

// The Macro setters re-encode on a change even while macroPdf_ is false. Setting several one by
// one encodes each half-filled state, which Locked avoids.
ErrorCode Pdf417Barcode::SetMacroPDF(bool on) { return SetEncodingFlag(macroPdf_, on); }
ErrorCode Pdf417Barcode::SetMacroSegmentCount(std::int32_t count) {
  return SetEncodingInt(macroSegmentCount_, count);
}
ErrorCode Pdf417Barcode::SetMacroSegmentIndex(std::int32_t index) {
  return SetEncodingInt(macroSegmentIndex_, index);
}
ErrorCode Pdf417Barcode::SetMacroFileId(std::string_view id) {
  return SetEncodingText(macroFileId_, id);
}
ErrorCode Pdf417Barcode::SetMacroFileName(std::string_view name) {
  return SetEncodingText(macroFileName_, name);
}
ErrorCode Pdf417Barcode::SetMacroTimeStamp(std::string_view stamp) {
  return SetEncodingText(macroTimeStamp_, stamp);
}
ErrorCode Pdf417Barcode::SetMacroSender(std::string_view sender) {
  return SetEncodingText(macroSender_, sender);
}
ErrorCode Pdf417Barcode::SetMacroAddressee(std::string_view addressee) {
  return SetEncodingText(macroAddressee_, addressee);
}
ErrorCode Pdf417Barcode::SetMacroFileSize(std::int32_t size) {
  return SetEncodingInt(macroFileSize_, size);
}
ErrorCode Pdf417Barcode::SetMacroChecksum(std::int32_t checksum) {
  return SetEncodingInt(macroChecksum_, checksum);
}

ErrorCode Pdf417Barcode::SetLocked(bool locked) {
  // Stored before Regenerate, which tests it. While locked, codewords and report stay those of the
  // last encode.
  locked_ = locked;
  return locked ? kOk : Regenerate();
}

ErrorCode Pdf417Barcode::Regenerate() {
  // kOk here means only that nothing was tried; lastResult_ keeps the earlier outcome.
  if (locked_) return kOk;
  lastResult_ = Encode();
  return lastResult_;
}

void Pdf417Barcode::NoteRun(RunKind kind, int codewords, int byteShifts) {
  std::vector<EncodeRun>& runs = report_.Runs;
  // Neighbouring runs of one kind add up: text runs of 10 and 5 codewords show as one of 15.
  if (!runs.empty() && runs.back().Kind == kind) {
    runs.back().Codewords += codewords;
    runs.back().ByteShifts += byteShifts;
  } else {
    runs.push_back({kind, codewords, byteShifts});
  }
}

void Pdf417Barcode::NoteGroup(RunKind kind, int codewords) {
  // No merging, so two groups of the same kind in a row stay two entries.
  report_.Runs.push_back({kind, codewords, 0});
}

// Runs the stages in order and stops at the first error. A return before Build leaves matrix_ as
// an earlier call made it, while codewords_ is already overwritten, so check the result before
// using the matrix.
ErrorCode Pdf417Barcode::Encode() {
  // Keep the storage of a normal symbol; give back what a huge one took.
  if (codewords_.capacity() > kCodewordReserve) std::vector<std::uint16_t>().swap(codewords_);
  codewords_.clear();
  codewords_.reserve(kCodewordReserve);
  codewords_.push_back(0);  // the symbol length descriptor, written below
  inInitialTextMode_ = true;
  std::vector<EncodeRun> runs = std::move(report_.Runs);  // keeps its storage
  runs.clear();
  // Cleared before the stages run, so that a failed encode does not show figures from the one
  // before.
  report_ = EncodeReport{};
  report_.Runs = std::move(runs);

  report_.Text = MeasureText(dataToEncode_);
  ItemStream items;
  ParseEscapes(dataToEncode_, items);

  // The Macro block is built first so that the report has it whatever the
  // compaction says; a compaction error still comes first.
  std::vector<std::uint16_t> macro;
  const ErrorCode macroResult = BuildMacroBlock(macro);
  if (macroResult == kOk && macroPdf_) {
    report_.MacroBuilt = true;
    report_.MacroCodewords = ReportedCount(macro.size());
  }

  ErrorCode rc = kOk;
  switch (compactionMode_) {
    case 0:
      rc = CompactAuto(items);
      break;
    case 1:
    case 2:
    case 3:
      rc = CompactSegments(items);
      break;
    default:
      // Leaves at once, so a bad mode also comes before a Macro error.
      return kInvalidCompactionMode;
  }
  if (rc != kOk) return rc;
  report_.Compacted = true;
  // Less one for the length descriptor in slot 0.
  report_.DataCodewords = ReportedCount(codewords_.size() - 1);
  if (macroResult != kOk) return macroResult;

  // Counts the descriptor and the Macro block, as both take cells of the symbol.
  const std::size_t dataCount = codewords_.size() + macro.size();
  if (errorCorrectionLevel_ < 0 || errorCorrectionLevel_ > kAutomaticEcLevel) {
    return kInvalidArgument;
  }
  // Any count above the capacity picks the same (highest) automatic level,
  // so the count handed on is limited to keep it in int range.
  constexpr std::size_t kCountLimit = 1u << 20;
  const int count = static_cast<int>(dataCount < kCountLimit ? dataCount : kCountLimit);
  // Also sets usedEcLevel_, so it must run before the report reads the level. The return value is
  // the number of check codewords, 8 for level 2.
  const int k = SelectErrorCorrection(count);
  report_.EcLevel = usedEcLevel_;
  report_.EcCodewords = k;
  report_.NeededCodewords = ReportedCount(dataCount + static_cast<std::size_t>(k));
  // Tests dataCount, not the limited count. Past this point the two are equal, so the arithmetic
  // below works on the true number.
  if (dataCount + static_cast<std::size_t>(k) > static_cast<std::size_t>(kMaxSymbolCodewords)) {
    return kDataCountAbove928;
  }

  // Sets usedColumns_ and usedRows_ for the total that must fit, check codewords included.
  if (rc = ChooseDimensions(count + k); rc != kOk) return rc;
  report_.Columns = usedColumns_;
  report_.Rows = usedRows_;
  // A grid of more cells than a symbol may hold (30 x 31, say) would be
  // filled with pad codewords past the limit.
  const int cells = static_cast<int>(usedColumns_) * static_cast<int>(usedRows_);
  if (cells > kMaxSymbolCodewords) return kDataCountAbove928;
  if (cells < count + k) return kFail;  // the grid always holds what it was chosen for
  // With 20 codewords so far, 8 check codewords and a grid of 4 x 8 = 32 cells, pad is 4.
  const std::size_t pad = static_cast<std::size_t>(cells - k - count);
  report_.PadCodewords = static_cast<int>(pad);
  // Padding goes in before the Macro block, which has to close the data region; that is why the
  // block was built in a vector of its own.
  codewords_.insert(codewords_.end(), pad, kPadCodeword);
  codewords_.insert(codewords_.end(), macro.begin(), macro.end());

  // The length counts the descriptor itself, data, padding and Macro block, but not the check
  // codewords: 20 + 4 = 24 in the example.
  const std::size_t m = dataCount + pad;
  if (m > static_cast<std::size_t>(kMaxDataRegion)) return kDataCountAbove928;
  codewords_[0] = static_cast<std::uint16_t>(m);

  // The descriptor must be final by now, since the check codewords cover it too. They bring the
  // stream to m + k = cells, 24 + 8 = 32, which is what Build needs.
  AppendReedSolomon(codewords_, static_cast<int>(m), k);
  if (!matrix_.Build(usedColumns_, usedRows_, compactPdf_, static_cast<std::uint8_t>(usedEcLevel_),
                     codewords_)) {
    return kFail;
  }
  return kOk;
}

}  // namespace pdf417
