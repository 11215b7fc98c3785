/*
 * Makes one symbol of each kept input line and hands them to WriteSeries as callbacks over
 * positions in the list of lines. The lines are all read for their character set before the first
 * is encoded, because ChooseEci weighs a line against the whole input. The callbacks hold
 * references to locals of RunBatch, so the lists and the stem must live until WriteSeries returns.
 */
#include "cli/batch_run.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/batch_lines.h"
#include "cli/explain.h"
#include "cli/picture_series.h"
#include "cli/run_report.h"
#include "cli/symbol_setup.h"
#include "cli/text_marking.h"

namespace cli {

int RunBatch(const RunContext& run) {
  const CliOptions& options = run.Options;
  const std::vector<BatchLine> lines = BatchLines(run.Data.Bytes);
  const std::size_t highest = lines.empty() ? 0 : lines.back().Number;
  const std::string stem = WithoutExtension(run.Path);
  // Tried with a sample name before the lines are decoded, so a refused output ends the run before
  // that work.
  if (FileOutcome f = CheckOutput(NumberedPath(stem, 1, 1, run.Format)); f.Failed())
    return FileFailure(f);

  // The input is in one character set: UTF-8 when every line is. Each
  // symbol is read alone, so each line beyond ASCII carries the ECI itself.
  std::vector<DataText> texts;
  texts.reserve(lines.size());
  bool inputIsUtf8 = true;
  for (const BatchLine& line : lines) {
    texts.push_back(ReadDataText(line.Text, run.Data.Escapes));
    inputIsUtf8 = inputIsUtf8 && texts.back().Utf8;
  }
  std::vector<std::optional<std::uint32_t>> ecis;
  ecis.reserve(lines.size());
  std::size_t marked = 0;
  for (const DataText& text : texts) {
    ecis.push_back(ChooseEci(options.Eci, text, inputIsUtf8));
    if (ecis.back()) ++marked;
  }
  if (options.Eci.Mode == EciChoice::Kind::Auto && marked > 0 && !options.Silent) {
    WriteError(Utf8Note(std::to_string(marked) + " of " + std::to_string(lines.size()) +
                            (lines.size() == 1 ? " line " : " lines ") +
                            (marked == 1 ? "is" : "are"),
                        marked > 1));
  }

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
      // Only this line's piece gets the error; it returns before any notes are made.
      piece.Error = pdf417::kInvalidDataToEncode;
      return;
    }
    render::BarcodeSettings settings = options.Settings;
    settings.Data = run.Data.EncoderText(line, ecis[i]);
    pdf417::Pdf417Barcode barcode;
    piece.Error = EncodeSymbol(settings, macro, barcode);
    if (piece.Error == pdf417::kOk) piece.Error = Render(run, settings, barcode, piece.Picture);
    // Runs after a failure too, with the error of the encode or, if that passed, of the picture.
    if (options.Explain) {
      piece.Notes = "pdf417: line " + std::to_string(lines[i].Number) + "\n" +
                    Explain(barcode, piece.Error);
    }
  };
  return WriteSeries(run, series, progress);
}

}  // namespace cli
