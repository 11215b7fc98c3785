// What one encode did, recorded by the encode itself: the runs of the
// compaction, the codeword budget, the level and the grid. Readable after
// the encode (Pdf417Barcode::Report), so that a caller can tell the user why
// a symbol came out as it did without encoding again.
#pragma once

#include <cstdint>
#include <vector>

#include "pdf417/text_measure.h"

namespace pdf417 {

enum class RunKind : std::uint8_t { kText, kNumeric, kByte, kReaderInit, kEci };

struct EncodeRun {
  RunKind Kind = RunKind::kText;
  // Codewords in the symbol, latches and byte shifts included. Runs of one
  // mode that follow each other (as a mode item and the latch of its run do)
  // count as one run.
  int Codewords = 0;
  int ByteShifts = 0;  // 913 shifts inside a text run, two codewords each

  friend bool operator==(const EncodeRun&, const EncodeRun&) = default;
};

// Fields stay at their initial values when the encode stopped before the
// step that sets them.
struct EncodeReport {
  TextMeasure Text;  // of the data, measured before anything else

  bool Compacted = false;  // the compaction ran to its end
  std::vector<EncodeRun> Runs;
  int DataCodewords = 0;  // written by the compaction, descriptor excluded

  bool MacroBuilt = false;  // MacroPDF set and its control block built
  int MacroCodewords = 0;

  int EcLevel = -1;  // the level applied, 0..8
  int EcCodewords = 0;
  // Descriptor, data, Macro block and EC codewords: what the grid must hold.
  int NeededCodewords = 0;

  int Columns = 0;  // the grid chosen for them
  int Rows = 0;
  int PadCodewords = 0;
};

}  // namespace pdf417
