#include "cli/run.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/batch_lines.h"
#include "cli/data_input.h"
#include "cli/escape_cuts.h"
#include "cli/exit_status.h"
#include "cli/explain.h"
#include "cli/file_id.h"
#include "cli/options.h"
#include "cli/ordered_pool.h"
#include "cli/output_files.h"
#include "cli/output_target.h"
#include "cli/run_report.h"
#include "cli/split_plan.h"
#include "cli/symbol_setup.h"
#include "cli/usage_text.h"
#include "cli/value_parse.h"
#include "pdf417/barcode.h"
#include "pdf417/error_text.h"
#include "pdf417/limits.h"
#include "render/barcode_image.h"
#include "render/svg_image.h"

namespace cli {
namespace {

using pdf417::ErrorCode;

void WriteError(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

int UsageError(const std::string& message) {
  WriteError("pdf417: " + message + "\n" + kTryHelpText);
  return kExitUsage;
}

// The code's message, as the error page shows it, and the code's status;
// `where` names the piece of a series that failed.
int Failure(ErrorCode code, const std::string& where = {}) {
  const std::string text = pdf417::ErrorText(code);
  WriteError((where.empty() ? text : "pdf417: " + where + ": " + text) + "\n");
  return ExitStatusFor(code);
}

// A file operation's message names the path and the system's reason.
int FileFailure(const FileOutcome& outcome) {
  WriteError("pdf417: " + outcome.Message + "\n");
  return ExitStatusFor(outcome.Code);
}

// The data as read, and how the encoder is to see it.
struct Input {
  std::string Bytes;
  bool Escapes = false;  // Bytes holds escapes for the encoder to interpret
  std::string EncoderText(std::string_view piece) const {
    return Escapes ? std::string(piece) : DoubleTildes(piece);
  }
};

// What every part of a run shares.
struct Run {
  Run(const CliOptions& options, std::string path) : Options(options), Path(std::move(path)) {}
  const CliOptions& Options;
  Input Data;
  std::string Path;  // -o, "-" for standard output
  OutputFormat Format = OutputFormat::Png;
  std::time_t Time = 0;  // one time stamp for every picture of the run
  unsigned Threads = 1;
  bool ShowProgress = false;
};

ErrorCode Render(const Run& run, const render::BarcodeSettings& settings,
                 const pdf417::Pdf417Barcode& barcode, std::string& out) {
  return run.Format == OutputFormat::Svg ? render::RenderSvg(settings, barcode, out)
                                         : render::RenderPng(settings, barcode, out, run.Time);
}

// "labels/ticket.png" -> "labels/ticket"; a leading dot is no extension.
std::string WithoutExtension(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= base) return path;
  return path.substr(0, dot);
}

// NAME-007.png: as many digits as the highest number needs, at least three.
std::string NumberedPath(const std::string& stem, std::size_t number, std::size_t highest,
                         OutputFormat format) {
  const std::size_t width = std::max<std::size_t>(3, std::to_string(highest).size());
  std::string digits = std::to_string(number);
  digits.insert(0, width - digits.size(), '0');
  return stem + "-" + digits + (format == OutputFormat::Svg ? ".svg" : ".png");
}

void Summary(const Run& run, const std::string& line) {
  if (!run.Options.Silent) WriteError(line);
}

int WriteOne(const Run& run, const std::string& bytes) {
  if (run.Path == "-") {
    if (FileOutcome f = WriteStandardOutput(bytes); f.Failed()) return FileFailure(f);
    Summary(run, StandardOutputSummary(bytes.size()));
    return kExitOk;
  }
  OutputFiles files;
  if (FileOutcome f = files.Add(run.Path, bytes); f.Failed()) return FileFailure(f);
  if (FileOutcome f = files.Commit(); f.Failed()) return FileFailure(f);
  Summary(run, SummaryLine(1, run.Path, run.Path, bytes.size()));
  return kExitOk;
}

// One symbol: the data, the settings and the Macro fields as given.
int RunSingle(const Run& run, const MacroOptions* macro) {
  render::BarcodeSettings settings = run.Options.Settings;
  settings.Data = run.Data.EncoderText(run.Data.Bytes);
  pdf417::Pdf417Barcode barcode;
  ErrorCode e = EncodeSymbol(settings, macro, barcode);
  std::string picture;
  if (e == pdf417::kOk) e = Render(run, settings, barcode, picture);
  if (run.Options.Explain) WriteError(Explain(barcode, e));
  if (e != pdf417::kOk) return Failure(e);
  return WriteOne(run, picture);
}

// One picture of a series, made on any thread.
struct Piece {
  ErrorCode Error = pdf417::kOk;
  std::string Picture;
  std::string Notes;  // what --explain tells of it
};

// The pictures of a split or a batch: made on every core, written in order
// and put in place all together, or none of them.
struct Series {
  std::size_t Count = 0;
  std::string Unit;                                   // "segments", "lines"
  std::function<std::string(std::size_t)> Path;       // of piece i (from 0)
  std::function<std::string(std::size_t)> Where;      // piece i in a message
  std::function<void(std::size_t, Piece&)> Make;      // fills piece i
};

int WriteSeries(const Run& run, const Series& series, Progress& progress) {
  OutputFiles files;
  std::uint64_t bytes = 0;
  int status = kExitOk;
  RunInOrder<Piece>(
      series.Count, run.Threads,
      [&](std::size_t i) {
        Piece piece;
        try {
          series.Make(i, piece);
        } catch (...) {  // in practice exhausted memory
          piece = Piece();
          piece.Error = pdf417::kUnknownException;
        }
        return piece;
      },
      [&](std::size_t i, Piece& piece) {
        if (!piece.Notes.empty()) {
          progress.Clear();
          WriteError(piece.Notes);
        }
        if (piece.Error != pdf417::kOk) {
          progress.Clear();
          status = Failure(piece.Error, series.Where(i));
          return false;
        }
        if (FileOutcome f = files.Add(series.Path(i), piece.Picture); f.Failed()) {
          progress.Clear();
          status = FileFailure(f);
          return false;
        }
        bytes += piece.Picture.size();
        progress.Show("writing", i + 1, series.Count, series.Unit);
        return true;
      });
  progress.Clear();
  if (status != kExitOk) return status;
  if (FileOutcome f = files.Commit(); f.Failed()) return FileFailure(f);
  const std::string first = series.Count > 0 ? series.Path(0) : std::string();
  const std::string last = series.Count > 0 ? series.Path(series.Count - 1) : std::string();
  Summary(run, SummaryLine(series.Count, first, last, bytes));
  return kExitOk;
}

// --split: one symbol when the data fits it, else a series of segments.
int RunSplit(const Run& run) {
  const CliOptions& options = run.Options;
  MacroOptions macro = options.Macro;
  if (!macro.FileId) macro.FileId = DeriveFileId(run.Data.Bytes);
  const std::string_view bytes = run.Data.Bytes;

  // Segment `index` of `count` from bytes [begin, end), encoded and checked
  // against the picture; thread-safe, with a barcode object of the caller's.
  auto encodePiece = [&](std::size_t begin, std::size_t end, std::int32_t index,
                         std::int32_t count, pdf417::Pdf417Barcode& barcode,
                         render::BarcodeSettings& settings) {
    settings = options.Settings;
    settings.Data = run.Data.EncoderText(bytes.substr(begin, end - begin));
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
    whole.Data = run.Data.EncoderText(bytes);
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
  const std::vector<bool> cuts =
      run.Data.Escapes ? EscapeCutPoints(bytes) : std::vector<bool>();
  const SplitPlan plan = PlanSegments(
      bytes.size(), cuts, [&](std::size_t begin, std::size_t end, std::int32_t index, bool last) {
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

// --batch: one symbol per line of the input, NAME-001.png for line 1.
int RunBatch(const Run& run) {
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

// Reads the file or standard input that holds the data.
int ReadInput(const CliOptions& options, Input& input) {
  const bool fromStdin = options.Source == DataSource::Stdin || options.DataFile == "-";
  if (fromStdin && ::isatty(STDIN_FILENO))
    return UsageError("no data: give it as an argument, with -d TEXT or -i FILE, or pipe it in");
  const bool many = options.Split || options.Batch;
  ReadResult read = ReadAllBytes(fromStdin ? std::string() : options.DataFile, STDIN_FILENO,
                                 many ? kMaxSplitInputBytes : kMaxSymbolInputBytes);
  if (read.Status == ReadStatus::TooLarge) return Failure(pdf417::kInvalidDataToEncode);
  if (read.Status == ReadStatus::Failed) {
    WriteError("pdf417: cannot read " +
               (fromStdin ? std::string("standard input") : "'" + options.DataFile + "'") + ": " +
               read.Reason + "\n");
    return kExitNoInput;
  }
  input.Bytes = std::move(read.Bytes);
  input.Escapes = options.Escapes;
  return kExitOk;
}

int RunParsed(const CliOptions& options) {
  if (options.Help) {
    if (FileOutcome f = WriteStandardOutput(kUsageText); f.Failed()) return FileFailure(f);
    return kExitOk;
  }
  if (options.Version) {
    if (FileOutcome f = WriteStandardOutput(kVersionText); f.Failed()) return FileFailure(f);
    return kExitOk;
  }

  Run run(options, options.Output.value_or("-"));
  if (run.Path != "-" && NamesFolder(run.Path))
    return UsageError("-o wants a file name, not the folder '" + run.Path + "'");
  if (run.Path == "-" && ::isatty(STDOUT_FILENO))
    return UsageError("standard output is a terminal: give -o PATH for the picture");

  // The reproducible-builds convention: a fixed time makes the same files.
  run.Time = std::time(nullptr);
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    const std::optional<std::time_t> time = ParseEpochSeconds(epoch);
    if (!time) {
      return UsageError("SOURCE_DATE_EPOCH wants seconds since 1970 (up to the year 9999), not '" +
                        std::string(epoch) + "'");
    }
    run.Time = *time;
  }

  if (options.Source == DataSource::Text) {
    run.Data.Bytes = options.DataText;
    run.Data.Escapes = true;
  } else if (int status = ReadInput(options, run.Data); status != kExitOk) {
    return status;
  }

  run.Format = EffectiveFormat(options);
  run.Threads = UsableProcessors();
  run.ShowProgress = !options.Silent && ::isatty(STDERR_FILENO);
  if (options.Split) return RunSplit(run);
  if (options.Batch) return RunBatch(run);
  return RunSingle(run, options.Macro.Given ? &options.Macro : nullptr);
}

int RunArguments(std::span<const std::string_view> args) {
  const ParseOutcome parsed = ParseArguments(args);
  if (!parsed.Ok) return UsageError(parsed.Error);
  return RunParsed(parsed.Options);
}

}  // namespace

int RunCli(std::span<const std::string_view> args) {
  try {
    return RunArguments(args);
  } catch (const std::bad_alloc&) {
    return Failure(pdf417::kUnknownException);
  } catch (...) {
    return Failure(pdf417::kUnknownException);
  }
}

}  // namespace cli
