#include "cli/batch_run.h"

#include <cstddef>
#include <string>
#include <vector>

#include "cli/batch_lines.h"
#include "cli/explain.h"
#include "cli/picture_series.h"
#include "cli/run_report.h"
#include "cli/symbol_setup.h"

namespace cli {

int RunBatch(const RunContext& run) {
  const CliOptions& options = run.Options;
  const std::vector<BatchLine> lines = BatchLines(run.Data.Bytes);
  const std::size_t highest = lines.empty() ? 0 : lines.back().Number;
  const std::string stem = WithoutExtension(run.Path);
  if (FileOutcome f = CheckOutput(NumberedPath(stem, 1, 1, run.Format)); f.Failed())
    return FileFailure(f);

  const MacroOptions* macro = options.Macro.Given ? &options.Macro : nullptr;
  Progress progress(run.ShowProgress, ProgressDelay());
  Series series;
  series.Count = lines.size();
  series.Unit = "lines";
  series.Path = [&](std::size_t i) {
    return NumberedPath(stem, lines[i].Number, highest, run.Format);
  };
  series.Where = [&](std::size_t i) { return "line " + std::to_string(lines[i].Number); };
  series.Make = [&](std::size_t i, Piece& piece) {
    const std::string_view line = lines[i].Text;
    // As for one symbol read from a file.
    if (line.size() > kMaxSymbolInputBytes) {
      piece.Error = pdf417::kInvalidDataToEncode;
      return;
    }
    render::BarcodeSettings settings = options.Settings;
    settings.Data = run.Data.EncoderText(line);
    pdf417::Pdf417Barcode barcode;
    piece.Error = EncodeSymbol(settings, macro, barcode);
    if (piece.Error == pdf417::kOk) piece.Error = Render(run, settings, barcode, piece.Picture);
    if (options.Explain) {
      piece.Notes = "pdf417: line " + std::to_string(lines[i].Number) + "\n" +
                    Explain(barcode, piece.Error);
    }
  };
  return WriteSeries(run, series, progress);
}

}  // namespace cli
