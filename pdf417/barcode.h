// Pdf417Barcode: one PDF417 symbol, its properties and its encode pipeline.
//
// Encoding properties (data, compaction mode, columns, rows, EC level and the
// Macro PDF417 group) re-encode on every effective change unless Locked is
// set; drawing properties only store. Geometry and drawing live in render/.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pdf417/bar_matrix.h"
#include "pdf417/codeword_item.h"
#include "pdf417/defaults.h"
#include "pdf417/encode_report.h"
#include "pdf417/error_code.h"

namespace pdf417 {

// The tests' way to the pipeline stages; defined under tests/.
struct Pdf417BarcodeTestAccess;

class Pdf417Barcode {
 public:
  Pdf417Barcode();
  virtual ~Pdf417Barcode();
  Pdf417Barcode(const Pdf417Barcode&) = delete;
  Pdf417Barcode& operator=(const Pdf417Barcode&) = delete;

  // --- Encoding properties (setters re-encode unless Locked) ---
  const std::string& DataToEncode() const { return dataToEncode_; }
  ErrorCode SetDataToEncode(std::string_view data);
  std::int32_t CompactionMode() const { return compactionMode_; }
  ErrorCode SetCompactionMode(std::int32_t mode);
  std::int32_t DataColumns() const { return dataColumns_; }
  ErrorCode SetDataColumns(std::int32_t columns);
  std::int32_t DataRows() const { return dataRows_; }
  ErrorCode SetDataRows(std::int32_t rows);
  // 0..8, or 9 for the automatic level. Any other value makes the encode
  // fail with 1 (kInvalidArgument) where the level is chosen, after the
  // compaction; UsedEcLevel then keeps its previous value.
  std::int32_t ErrorCorrectionLevel() const { return errorCorrectionLevel_; }
  ErrorCode SetErrorCorrectionLevel(std::int32_t level);

  // Rebuilds Matrix from the present Codewords at once, without encoding.
  bool CompactPDF() const { return compactPdf_; }
  ErrorCode SetCompactPDF(bool compact);

  // --- Drawing properties (store only) ---
  std::int32_t Orientation() const { return orientation_; }
  ErrorCode SetOrientation(std::int32_t degrees);
  std::uint32_t BackColor() const { return backColor_; }
  ErrorCode SetBackColor(std::uint32_t colour);
  std::uint32_t ForeColor() const { return foreColor_; }
  ErrorCode SetForeColor(std::uint32_t colour);
  bool QuietZone() const { return quietZone_; }
  ErrorCode SetQuietZone(bool on);
  std::int32_t AlignH() const { return alignH_; }
  ErrorCode SetAlignH(std::int32_t align);
  std::int32_t AlignV() const { return alignV_; }
  ErrorCode SetAlignV(std::int32_t align);
  double Y2XRatio() const { return y2xRatio_; }
  ErrorCode SetY2XRatio(double ratio);

  // --- Macro PDF417 group (encoding properties, like the data) ---
  bool MacroPDF() const { return macroPdf_; }
  ErrorCode SetMacroPDF(bool on);
  std::int32_t MacroSegmentCount() const { return macroSegmentCount_; }
  ErrorCode SetMacroSegmentCount(std::int32_t count);
  std::int32_t MacroSegmentIndex() const { return macroSegmentIndex_; }
  ErrorCode SetMacroSegmentIndex(std::int32_t index);
  const std::string& MacroFileId() const { return macroFileId_; }
  ErrorCode SetMacroFileId(std::string_view id);
  const std::string& MacroFileName() const { return macroFileName_; }
  ErrorCode SetMacroFileName(std::string_view name);
  const std::string& MacroTimeStamp() const { return macroTimeStamp_; }
  ErrorCode SetMacroTimeStamp(std::string_view stamp);
  const std::string& MacroSender() const { return macroSender_; }
  ErrorCode SetMacroSender(std::string_view sender);
  const std::string& MacroAddressee() const { return macroAddressee_; }
  ErrorCode SetMacroAddressee(std::string_view addressee);
  std::int32_t MacroFileSize() const { return macroFileSize_; }
  ErrorCode SetMacroFileSize(std::int32_t size);
  std::int32_t MacroChecksum() const { return macroChecksum_; }
  ErrorCode SetMacroChecksum(std::int32_t checksum);

  // --- Batching ---
  bool Locked() const { return locked_; }
  // Setting returns 0; clearing encodes once (even if nothing changed).
  ErrorCode SetLocked(bool locked);
  // Encodes unless Locked; stores the result in LastResult.
  ErrorCode Regenerate();

  // --- Result of the last encode ---
  ErrorCode LastResult() const { return lastResult_; }
  const std::vector<std::uint16_t>& Codewords() const { return codewords_; }
  std::uint8_t UsedColumns() const { return usedColumns_; }
  std::uint8_t UsedRows() const { return usedRows_; }
  std::int32_t UsedEcLevel() const { return usedEcLevel_; }
  const BarMatrix& Matrix() const { return matrix_; }
  // What the last encode did, as far as it got.
  const EncodeReport& Report() const { return report_; }

 private:
  friend struct Pdf417BarcodeTestAccess;

  // Where a compaction step leaves the text sub-mode (TextSubMode bits):
  // the text after an ECI group carries on in it.
  struct RunEnd {
    ErrorCode Result = kOk;
    std::uint8_t SubMode = 0;
  };

  ErrorCode Encode();
  ErrorCode SetEncodingInt(std::int32_t& field, std::int32_t value);
  ErrorCode SetEncodingText(std::string& field, std::string_view value);
  ErrorCode SetEncodingFlag(bool& field, bool value);

  // --- Pipeline stages (escapes.cpp, auto_compaction.cpp, segments.cpp, the
  // compaction units, error_correction.cpp, dimensions.cpp, macro.cpp) ---
  void ParseEscapes(std::string_view data, ItemStream& out) const;
  ErrorCode CompactAuto(const ItemStream& items);
  ErrorCode CompactSegments(const ItemStream& items);
  // mode 1 text, 2 numeric, 3 byte; any other mode returns 1. An empty run
  // writes nothing and keeps the sub-mode.
  RunEnd CompactRun(int mode, std::span<const CodewordItem> run, std::uint8_t subMode,
                    bool cutByEci);
  RunEnd CompactText(std::span<const CodewordItem> run, std::uint8_t subMode, bool cutByEci);
  bool EncodeTextRun(std::span<const CodewordItem> run, std::vector<std::uint16_t>& out) const;
  ErrorCode CompactNumeric(std::span<const CodewordItem> run);
  void DigitsToBase900(std::string_view digits, std::vector<std::uint16_t>& out) const;
  ErrorCode CompactBytes(std::span<const CodewordItem> run);
  void EncodeSixBytes(std::span<const std::uint8_t> six);
  int SelectErrorCorrection(int dataCount);
  ErrorCode ChooseDimensions(int n);
  ErrorCode BuildMacroBlock(std::vector<std::uint16_t>& out) const;
  bool EncodeDigitField(std::string_view text, std::vector<std::uint16_t>& out) const;
  bool EncodeTextField(std::string_view text, std::vector<std::uint16_t>& out) const;

  // Records `codewords` just written in a run of `kind` (merged with the run
  // before when it is of the same kind), or a group that stands alone.
  void NoteRun(RunKind kind, int codewords, int byteShifts = 0);
  void NoteGroup(RunKind kind, int codewords);

  // Properties.
  std::string dataToEncode_{kDefaultData};
  std::int32_t compactionMode_ = kDefaultCompactionMode;
  std::int32_t orientation_ = kDefaultOrientation;
  std::int32_t dataColumns_ = kDefaultDataColumns;
  std::int32_t dataRows_ = kDefaultDataRows;
  std::uint32_t backColor_ = kDefaultBackColor;
  std::uint32_t foreColor_ = kDefaultForeColor;
  bool quietZone_ = kDefaultQuietZone;
  bool compactPdf_ = kDefaultCompactPDF;
  std::int32_t errorCorrectionLevel_ = kDefaultErrorCorrectionLevel;
  std::int32_t alignH_ = kDefaultAlignH;
  std::int32_t alignV_ = kDefaultAlignV;
  double y2xRatio_ = kDefaultY2XRatio;
  bool macroPdf_ = kDefaultMacroPDF;
  std::int32_t macroSegmentCount_ = kDefaultMacroSegmentCount;
  std::int32_t macroSegmentIndex_ = kDefaultMacroSegmentIndex;
  std::string macroFileId_{kDefaultMacroFileId};
  std::string macroFileName_;
  std::string macroTimeStamp_;
  std::string macroSender_;
  std::string macroAddressee_;
  std::int32_t macroFileSize_ = kDefaultMacroFileSize;
  std::int32_t macroChecksum_ = kDefaultMacroChecksum;
  bool locked_ = false;

  // Result of the last encode.
  ErrorCode lastResult_ = kFail;
  std::vector<std::uint16_t> codewords_;
  std::uint8_t usedColumns_ = 0;
  std::uint8_t usedRows_ = 0;
  std::int32_t usedEcLevel_ = 0;
  BarMatrix matrix_;

  EncodeReport report_;

  // Set at the start of every encode; cleared by the first numeric or byte
  // run, after which a text run needs its 900 latch.
  bool inInitialTextMode_ = true;
};

}  // namespace pdf417
