#include "cli/split_run.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/explain.h"
#include "cli/file_id.h"
#include "cli/picture_series.h"
#include "cli/run_report.h"
#include "cli/single_run.h"
#include "cli/split_plan.h"
#include "cli/symbol_setup.h"
#include "cli/text_cuts.h"
#include "pdf417/limits.h"

namespace cli {

using pdf417::ErrorCode;

int RunSplit(const RunContext& run) {
  const CliOptions& options = run.Options;
  MacroOptions macro = options.Macro;
  if (!macro.FileId) macro.FileId = DeriveFileId(run.Data.Bytes);
  const std::string_view bytes = run.Data.Bytes;
  // Each piece starts under the ECI in force where it is cut off, and no cut
  // falls inside an escape or a character.
  const TextCuts text = PlanTextCuts(bytes, run.Data.Escapes, run.Data.Eci);

  // Segment `index` of `count` from bytes [begin, end), encoded and checked
  // against the picture; thread-safe, with a barcode object of the caller's.
  auto encodePiece = [&](std::size_t begin, std::size_t end, std::int32_t index,
                         std::int32_t count, pdf417::Pdf417Barcode& barcode,
                         render::BarcodeSettings& settings) {
    settings = options.Settings;
    settings.Data = run.Data.EncoderText(bytes.substr(begin, end - begin), text.LeadEci(bytes, begin));
    MacroOptions segment = macro;
    segment.SegmentIndex = index;
    segment.SegmentCount = count;
    ErrorCode e = EncodeSymbol(settings, &segment, barcode);
    if (e == pdf417::kOk) e = FitsPicture(settings, barcode);
    return e;
  };

  const std::string stem = WithoutExtension(run.Path);
  if (FileOutcome f = CheckOutput(NumberedPath(stem, 1, 1, run.Format)); f.Failed())
    return FileFailure(f);

  // Data that fits one symbol stays one symbol (with the Macro fields, if
  // any were given, as segment 1 of 1).
  if (bytes.size() <= kMaxSegmentBytes) {
    render::BarcodeSettings whole = options.Settings;
    whole.Data = run.Data.EncoderText(bytes, run.Data.Eci);
    pdf417::Pdf417Barcode single;
    MacroOptions one = macro;
    one.SegmentIndex = 1;
    one.SegmentCount = 1;
    if (EncodeSymbol(whole, options.Macro.Given ? &one : nullptr, single) == pdf417::kOk &&
        FitsPicture(whole, single) == pdf417::kOk)
      return RunSingle(run, options.Macro.Given ? &one : nullptr);
  }

  // The count is written as five digits whatever its value, so a placeholder
  // count tests the same size as the final one.
  Progress progress(run.ShowProgress, ProgressDelay());
  pdf417::Pdf417Barcode trial;
  render::BarcodeSettings trialSettings;
  const SplitPlan plan = PlanSegments(
      bytes.size(), text.Allowed, [&](std::size_t begin, std::size_t end, std::int32_t index, bool last) {
        progress.Show("planning", begin, bytes.size(), "bytes");
        Trial t;
        t.Result = encodePiece(begin, end, index, last ? index : pdf417::kMaxMacroSegments, trial,
                               trialSettings);
        t.Measure = static_cast<std::size_t>(std::max(0, trial.Report().DataCodewords));
        return t;
      });
  if (plan.Error != pdf417::kOk) {
    progress.Clear();
    if (options.Explain) WriteError(Explain(trial, plan.Error));
    return Failure(plan.Error);
  }

  const std::size_t count = plan.Ends.size();
  if (options.Explain) {
    progress.Clear();
    WriteError("pdf417: split: " + std::to_string(count) + " segments, planned in " +
               std::to_string(plan.Trials) + " trial encodes\n");
  }
  Series series;
  series.Count = count;
  series.Unit = "segments";
  series.Path = [&](std::size_t i) { return NumberedPath(stem, i + 1, count, run.Format); };
  series.Where = [&](std::size_t i) { return "segment " + std::to_string(i + 1); };
  series.Make = [&](std::size_t i, Piece& piece) {
    const std::size_t begin = i == 0 ? 0 : plan.Ends[i - 1];
    const std::size_t end = plan.Ends[i];
    pdf417::Pdf417Barcode barcode;
    render::BarcodeSettings settings;
    piece.Error = encodePiece(begin, end, static_cast<std::int32_t>(i + 1),
                              static_cast<std::int32_t>(count), barcode, settings);
    if (piece.Error == pdf417::kOk) piece.Error = Render(run, settings, barcode, piece.Picture);
    if (options.Explain) {
      piece.Notes = "pdf417: segment " + std::to_string(i + 1) + " of " + std::to_string(count) +
                    ": bytes " + std::to_string(begin) + " to " + std::to_string(end) + "\n" +
                    Explain(barcode, piece.Error);
    }
  };
  return WriteSeries(run, series, progress);
}

}  // namespace cli
