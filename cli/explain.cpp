/*
 * Words the encoder's report as lines for standard error. Explain picks the parts by how far the
 * encode got: the data line once compaction is done, the macro line once a control block is built,
 * then either the finished symbol or the room it lacked, and last a hint. The helpers build
 * strings and keep no state, so the order of these parts is set in Explain.
 */
#include "cli/explain.h"

#include <cstddef>
#include <string_view>
#include <vector>

#include "cli/failure_hints.h"
#include "pdf417/character_sets.h"
#include "pdf417/encode_report.h"
#include "pdf417/limits.h"

namespace cli {
namespace {

using pdf417::EncodeReport;
using pdf417::EncodeRun;
using pdf417::Pdf417Barcode;
using pdf417::RunKind;

// The switch has no default, so a compiler that warns of unhandled enumerators can point out a new
// kind; the empty string is for values outside the enumeration.
const char* KindName(RunKind kind) {
  switch (kind) {
    case RunKind::kText: return "text";
    case RunKind::kNumeric: return "numeric";
    case RunKind::kByte: return "byte";
    case RunKind::kReaderInit: return "reader initialisation";
    case RunKind::kEci: return "ECI";
  }
  return "";
}

// Failures for want of room in the symbol, where the need is worth telling.
bool NeedsRoom(pdf417::ErrorCode code) {
  // The codes for which Explain calls NeedLines, provided the data was compacted and the level is
  // 0 or above.
  return code == pdf417::kDataCountAbove928 || code == pdf417::kColumnsOutOfRange ||
         code == pdf417::kRowsOutOfRange || code == pdf417::kDataTooLarge ||
         code == pdf417::kGridTooSmall;
}

std::string Line(const std::string& text) { return "pdf417: " + text + "\n"; }

std::string Count(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "12 bytes, 6 characters (utf-8, ECI 26)": characters only where the ECIs
// say what the bytes stand for.
std::string TextAmount(const pdf417::TextMeasure& text) {
  std::string out = Count(text.Bytes, "byte", "bytes");
  // A negative count means the characters are not known; then only bytes are told.
  if (text.Characters >= 0) out += ", " + Count(text.Characters, "character", "characters");
  // Null for an ECI number without a known set, which is then shown as the bare number.
  const pdf417::CharacterSet* set = pdf417::FindCharacterSet(text.Eci);
  std::string where;
  if (text.Ecis == 0) {
    where = text.Characters >= 0 ? "ASCII" : "no ECI, not all ASCII";
  } else if (text.Ecis > 1) {
    where = Count(text.Ecis, "ECI", "ECIs");
  } else if (!set) {
    where = "ECI " + std::to_string(text.Eci);
  } else {
    where = std::string(set->Names.front()) + ", ECI " + std::to_string(text.Eci);
  }
  if (text.Invalid) {
    where += text.Ecis == 1 ? ", but not valid " + std::string(set->Names.front())
                            : ", some not valid in their character set";
  }
  return out + " (" + where + ")";
}

// Gives, say, "data: 12 bytes, 12 characters (ASCII) -> 8 data codewords in 2 runs: text 4,
// numeric 4"; with no runs the list is left out.
std::string DataLine(const EncodeReport& report) {
  const std::vector<EncodeRun>& runs = report.Runs;
  std::string text = "data: " + TextAmount(report.Text) + " -> " +
                     std::to_string(report.DataCodewords) + " data codewords in " +
                     std::to_string(runs.size()) + (runs.size() == 1 ? " run" : " runs");
  // A long mixed file makes hundreds of runs; the first ones show the pattern.
  constexpr std::size_t kRunsShown = 24;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // With 30 runs the first 24 are listed, then "... (6 more)"; with exactly 24 the loop ends
    // before this test holds.
    if (i == kRunsShown) {
      text += ", ... (" + std::to_string(runs.size() - kRunsShown) + " more)";
      break;
    }
    text += (i == 0 ? ": " : ", ") + std::string(KindName(runs[i].Kind)) + " " +
            std::to_string(runs[i].Codewords);
    if (runs[i].ByteShifts > 0)
      text += " (" + std::to_string(runs[i].ByteShifts) + " byte shift" +
              (runs[i].ByteShifts == 1 ? ")" : "s)");
  }
  return Line(text);
}

// The symbol as encoded: its codeword budget, grid and level.
std::string SymbolLines(const Pdf417Barcode& barcode, const EncodeReport& report) {
  const int cells = report.Columns * report.Rows;
  // The leading 1 is the descriptor. With 20 data, 5 pad and no macro codewords the region is 26;
  // 16 EC codewords make 42, a grid of 3 x 14.
  const int region = 1 + report.DataCodewords + report.PadCodewords + report.MacroCodewords;
  std::string out;
  out += Line("codewords: data region " + std::to_string(region) + " (descriptor 1, data " +
              std::to_string(report.DataCodewords) + ", pad " +
              std::to_string(report.PadCodewords) + ", macro " +
              std::to_string(report.MacroCodewords) + ") + " +
              std::to_string(report.EcCodewords) + " EC = " + std::to_string(cells) + " of " +
              std::to_string(pdf417::kMaxSymbolCodewords) + " (data region at most " +
              std::to_string(pdf417::kMaxDataRegion) + ")");
  out += Line("grid: " + std::to_string(report.Columns) + " data columns x " +
              std::to_string(report.Rows) + " rows" +
              (barcode.CompactPDF() ? ", compact symbol" : ""));
  out += Line("EC level: " + std::to_string(report.EcLevel) +
              (barcode.ErrorCorrectionLevel() == pdf417::kAutomaticEcLevel ? " (automatic)"
                                                                            : " (as asked)") +
              ", " + std::to_string(report.EcCodewords) + " EC codewords");
  return out;
}

// The encode stopped for want of room: what the symbol would have needed.
std::string NeedLines(const Pdf417Barcode& barcode, const EncodeReport& report) {
  const int cells = report.Columns * report.Rows;
  // 30 columns x 31 rows make 930, above 928, so no change of data or level would help.
  if (cells > pdf417::kMaxSymbolCodewords) {
    // The grid itself is larger than a symbol may be, whatever the data.
    return Line("grid: " + std::to_string(report.Columns) + " data columns x " +
                std::to_string(report.Rows) + " rows = " + std::to_string(cells) +
                " codewords, above the " + std::to_string(pdf417::kMaxSymbolCodewords) +
                " of one symbol") +
           Line("try: fewer columns (--col) or rows (--row): columns x rows at most " +
                std::to_string(pdf417::kMaxSymbolCodewords));
  }
  const int need = report.NeededCodewords;
  // Above 0 when the columns are fixed; only then can a row count be told. The rows are rounded
  // up: a need of 100 in 6 columns gives 105 / 6 = 17.
  const int columns = barcode.DataColumns();
  return Line("needed: " + std::to_string(need - report.EcCodewords) + " data codewords + " +
              std::to_string(report.EcCodewords) + " EC (level " +
              std::to_string(report.EcLevel) + ") = " + std::to_string(need) + " of at most " +
              std::to_string(pdf417::kMaxSymbolCodewords) +
              (columns > 0 ? ", at least " + std::to_string((need + columns - 1) / columns) +
                                 " rows of " + std::to_string(columns) + " columns"
                           : ""));
}

}  // namespace

std::string Explain(const Pdf417Barcode& barcode, pdf417::ErrorCode result) {
  const EncodeReport& report = barcode.Report();
  std::string out;
  if (report.Compacted) out += DataLine(report);
  if (report.MacroBuilt)
    out += Line("Macro PDF417 control block: " + std::to_string(report.MacroCodewords) +
                " codewords, segment " + std::to_string(barcode.MacroSegmentIndex()) + " of " +
                std::to_string(barcode.MacroSegmentCount()) + ", file ID " +
                barcode.MacroFileId());

  bool hinted = false;
  // The barcode's own result, not the argument: when only the picture failed, the symbol exists
  // and its lines are still told.
  if (barcode.LastResult() == pdf417::kOk) {
    out += SymbolLines(barcode, report);
  } else if (report.Compacted && report.EcLevel >= 0 && NeedsRoom(result)) {
    out += NeedLines(barcode, report);
    // Same test as in NeedLines, whose grid branch prints a "try" line of its own; a second hint
    // would follow it otherwise.
    hinted = report.Columns * report.Rows > pdf417::kMaxSymbolCodewords;
  }

  // The error message itself follows from the caller.
  if (result != pdf417::kOk && !hinted) {
    // Null for codes without a hint, so it is tested before a string is built from it.
    if (const char* hint = FailureHint(result)) out += Line(std::string("try: ") + hint);
  }
  return out;
}

}  // namespace cli
