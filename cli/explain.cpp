#include "cli/explain.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "cli/failure_hints.h"
#include "pdf417/codeword_item.h"

namespace cli {
namespace {

using pdf417::Pdf417Barcode;

constexpr int kMaxCodewords = 928;
constexpr int kMaxDataRegion = 926;

struct Compacted {
  bool Done = false;  // compaction ran to its end
  std::vector<std::uint16_t> Data;  // the data codewords, descriptor excluded
};

// Compacts the same data in the same mode on a scratch object whose grid
// cannot be chosen (no columns, no rows): the encode stops right after
// compaction and leaves exactly the descriptor and the data codewords.
Compacted CompactOnly(const Pdf417Barcode& barcode) {
  Pdf417Barcode scratch;
  scratch.SetLocked(true);
  scratch.SetDataToEncode(barcode.DataToEncode());
  scratch.SetCompactionMode(barcode.CompactionMode());
  scratch.SetErrorCorrectionLevel(0);
  scratch.SetDataColumns(0);
  scratch.SetDataRows(0);
  const pdf417::ErrorCode e = scratch.SetLocked(false);
  Compacted out;
  out.Done = e == pdf417::kColumnsAndRowsNull || e == pdf417::kDataCountAbove928;
  const std::vector<std::uint16_t>& cw = scratch.Codewords();
  if (out.Done && !cw.empty()) out.Data.assign(cw.begin() + 1, cw.end());
  return out;
}

struct Run {
  const char* Mode;
  int Codewords = 0;
  int ByteShifts = 0;
};

// Cuts the data codewords into runs at their latches: text (the initial mode,
// or after 900), byte (901, 924), numeric (902); reader initialisation and
// ECI groups stand on their own.
std::vector<Run> Runs(const std::vector<std::uint16_t>& data) {
  std::vector<Run> runs;
  Run current{"text"};
  // A change of mode can show two latches in a row; runs of one mode that
  // follow each other are one run.
  auto flush = [&] {
    if (current.Codewords > 0 && !runs.empty() &&
        std::string_view(runs.back().Mode) == current.Mode) {
      runs.back().Codewords += current.Codewords;
      runs.back().ByteShifts += current.ByteShifts;
    } else if (current.Codewords > 0) {
      runs.push_back(current);
    }
    current.Codewords = 0;
    current.ByteShifts = 0;
  };
  for (std::size_t i = 0; i < data.size(); ++i) {
    const std::uint16_t cw = data[i];
    switch (cw) {
      case pdf417::kLatchText:
        flush();
        current.Mode = "text";
        current.Codewords = 1;
        break;
      case pdf417::kLatchByte:
      case pdf417::kLatchByte6:
        flush();
        current.Mode = "byte";
        current.Codewords = 1;
        break;
      case pdf417::kLatchNumeric:
        flush();
        current.Mode = "numeric";
        current.Codewords = 1;
        break;
      case pdf417::kShiftByte:
        current.Codewords += i + 1 < data.size() ? 2 : 1;
        ++current.ByteShifts;
        ++i;
        break;
      case pdf417::kReaderInit:
      case pdf417::kEciUserDefined:
      case pdf417::kEciGeneralPurpose:
      case pdf417::kEciCharacterSet: {
        const char* mode = current.Mode;
        flush();
        const std::size_t values = cw == pdf417::kReaderInit      ? 0
                                   : cw == pdf417::kEciGeneralPurpose ? 2
                                                                      : 1;
        const std::size_t taken = std::min(values, data.size() - i - 1);
        runs.push_back({cw == pdf417::kReaderInit ? "reader initialisation" : "ECI",
                        static_cast<int>(1 + taken)});
        i += taken;
        current.Mode = mode;
        break;
      }
      default:
        ++current.Codewords;
        break;
    }
  }
  flush();
  return runs;
}

int EcCodewords(int level) { return 2 << level; }

// Failures for want of room in the symbol, where the need is worth telling.
bool NeedsRoom(pdf417::ErrorCode code) {
  return code == pdf417::kDataCountAbove928 || code == pdf417::kColumnsOutOfRange ||
         code == pdf417::kRowsOutOfRange || code == pdf417::kDataTooLarge ||
         code == pdf417::kGridTooSmall;
}

std::string Line(const std::string& text) { return "pdf417: " + text + "\n"; }

}  // namespace

std::string Explain(const Pdf417Barcode& barcode, pdf417::ErrorCode result) {
  std::string out;
  const Compacted compacted = CompactOnly(barcode);
  std::vector<std::uint16_t> macro;
  const pdf417::ErrorCode macroResult = barcode.BuildMacroBlock(macro);

  if (compacted.Done) {
    const std::vector<Run> runs = Runs(compacted.Data);
    std::string text = "data: " + std::to_string(barcode.DataToEncode().size()) +
                       " characters -> " + std::to_string(compacted.Data.size()) +
                       " data codewords in " + std::to_string(runs.size()) +
                       (runs.size() == 1 ? " run" : " runs");
    // A long mixed file makes hundreds of runs; the first ones show the pattern.
    constexpr std::size_t kRunsShown = 24;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (i == kRunsShown) {
        text += ", ... (" + std::to_string(runs.size() - kRunsShown) + " more)";
        break;
      }
      text += (i == 0 ? ": " : ", ") + std::string(runs[i].Mode) + " " +
              std::to_string(runs[i].Codewords);
      if (runs[i].ByteShifts > 0)
        text += " (" + std::to_string(runs[i].ByteShifts) + " byte shift" +
                (runs[i].ByteShifts == 1 ? ")" : "s)");
    }
    out += Line(text);
  }
  if (barcode.MacroPDF() && macroResult == pdf417::kOk)
    out += Line("Macro PDF417 control block: " + std::to_string(macro.size()) +
                " codewords, segment " + std::to_string(barcode.MacroSegmentIndex()) + " of " +
                std::to_string(barcode.MacroSegmentCount()) + ", file ID " +
                barcode.MacroFileId());

  if (barcode.LastResult() == pdf417::kOk && !barcode.Codewords().empty()) {
    const int cells = barcode.UsedColumns() * barcode.UsedRows();
    const int region = barcode.Codewords()[0];
    const int ec = cells - region;
    const int data = static_cast<int>(compacted.Data.size());
    const int pad = region - 1 - data - static_cast<int>(macro.size());
    out += Line("codewords: data region " + std::to_string(region) + " (descriptor 1, data " +
                std::to_string(data) + ", pad " + std::to_string(pad) + ", macro " +
                std::to_string(macro.size()) + ") + " + std::to_string(ec) + " EC = " +
                std::to_string(cells) + " of " + std::to_string(kMaxCodewords) +
                " (data region at most " + std::to_string(kMaxDataRegion) + ")");
    out += Line("grid: " + std::to_string(barcode.UsedColumns()) + " data columns x " +
                std::to_string(barcode.UsedRows()) + " rows" +
                (barcode.CompactPDF() ? ", compact symbol" : ""));
    out += Line("EC level: " + std::to_string(barcode.UsedEcLevel()) +
                (barcode.ErrorCorrectionLevel() == 9 ? " (automatic)" : " (as asked)") + ", " +
                std::to_string(ec) + " EC codewords");
  } else if (compacted.Done && NeedsRoom(result)) {
    // The encode stopped: tell what the symbol would have needed.
    const int dataCount = 1 + static_cast<int>(compacted.Data.size() + macro.size());
    int level = barcode.ErrorCorrectionLevel();
    if (level == 9) {
      Pdf417Barcode scratch;
      scratch.SelectErrorCorrection(dataCount);
      level = scratch.UsedEcLevel();
    }
    if (level >= 0 && level <= 8) {
      const int need = dataCount + EcCodewords(level);
      out += Line("needed: " + std::to_string(dataCount) + " data codewords + " +
                  std::to_string(EcCodewords(level)) + " EC (level " + std::to_string(level) +
                  ") = " + std::to_string(need) + " of at most " + std::to_string(kMaxCodewords) +
                  (barcode.DataColumns() > 0
                       ? ", at least " +
                             std::to_string((need + barcode.DataColumns() - 1) /
                                            barcode.DataColumns()) +
                             " rows of " + std::to_string(barcode.DataColumns()) + " columns"
                       : ""));
    }
  }

  // The error message itself follows from the caller.
  if (result != pdf417::kOk) {
    if (const char* hint = FailureHint(result)) out += Line(std::string("try: ") + hint);
  }
  return out;
}

}  // namespace cli
