#include "cli/run.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/data_input.h"
#include "cli/escape_cuts.h"
#include "cli/exit_status.h"
#include "cli/explain.h"
#include "cli/file_id.h"
#include "cli/options.h"
#include "cli/output_files.h"
#include "cli/output_target.h"
#include "cli/split_plan.h"
#include "cli/symbol_setup.h"
#include "cli/usage_text.h"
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
  WriteError("pdf417: " + message + "\n\n" + kUsageText);
  return kExitUsage;
}

// The code's message, as the error page shows it, and the code's status.
int Failure(ErrorCode code) {
  WriteError(std::string(pdf417::ErrorText(code)) + "\n");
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

ErrorCode Render(OutputFormat format, const render::BarcodeSettings& settings,
                 const pdf417::Pdf417Barcode& barcode, std::string& out) {
  return format == OutputFormat::Svg ? render::RenderSvg(settings, barcode, out)
                                     : render::RenderPng(settings, barcode, out);
}

// "labels/ticket.png" -> "labels/ticket"; a leading dot is no extension.
std::string WithoutExtension(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= base) return path;
  return path.substr(0, dot);
}

std::string SegmentPath(const std::string& stem, std::size_t index, std::size_t count,
                        OutputFormat format) {
  const std::size_t width = std::max<std::size_t>(3, std::to_string(count).size());
  std::string number = std::to_string(index);
  number.insert(0, width - number.size(), '0');
  return stem + "-" + number + (format == OutputFormat::Svg ? ".svg" : ".png");
}

int WriteOne(const std::string& path, const std::string& bytes) {
  if (path == "-") {
    if (FileOutcome f = WriteStandardOutput(bytes); f.Failed()) return FileFailure(f);
    return kExitOk;
  }
  OutputFiles files;
  if (FileOutcome f = files.Add(path, bytes); f.Failed()) return FileFailure(f);
  if (FileOutcome f = files.Commit(); f.Failed()) return FileFailure(f);
  return kExitOk;
}

// One symbol: the data, the settings and the Macro fields as given.
int RunSingle(const CliOptions& options, const Input& input, const std::string& path,
              OutputFormat format, const MacroOptions* macro) {
  render::BarcodeSettings settings = options.Settings;
  settings.Data = input.EncoderText(input.Bytes);
  pdf417::Pdf417Barcode barcode;
  ErrorCode e = EncodeSymbol(settings, macro, barcode);
  std::string picture;
  if (e == pdf417::kOk) e = Render(format, settings, barcode, picture);
  if (options.Explain) WriteError(Explain(barcode, e));
  if (e != pdf417::kOk) return Failure(e);
  return WriteOne(path, picture);
}

// --split: one symbol when the data fits it, else a series of segments.
int RunSplit(const CliOptions& options, const Input& input, const std::string& path,
             OutputFormat format) {
  MacroOptions macro = options.Macro;
  if (!macro.FileId) macro.FileId = DeriveFileId(input.Bytes);

  render::BarcodeSettings settings = options.Settings;
  pdf417::Pdf417Barcode barcode;
  const std::string_view bytes = input.Bytes;
  auto encodePiece = [&](std::size_t begin, std::size_t end, std::int32_t index,
                         std::int32_t count) {
    settings.Data = input.EncoderText(bytes.substr(begin, end - begin));
    macro.SegmentIndex = index;
    macro.SegmentCount = count;
    ErrorCode e = EncodeSymbol(settings, &macro, barcode);
    if (e == pdf417::kOk) e = FitsPicture(settings, barcode);
    return e;
  };

  // Find out now, not after planning a large file, whether the files can be
  // written at all.
  const std::string stem = WithoutExtension(path);
  if (FileOutcome f = CheckOutput(SegmentPath(stem, 1, 1, format)); f.Failed()) return FileFailure(f);

  // Data that fits one symbol stays one symbol (with the Macro fields, if
  // any were given, as segment 1 of 1).
  if (bytes.size() <= kMaxSegmentBytes) {
    render::BarcodeSettings whole = options.Settings;
    whole.Data = input.EncoderText(bytes);
    pdf417::Pdf417Barcode single;
    MacroOptions one = macro;
    one.SegmentIndex = 1;
    one.SegmentCount = 1;
    if (EncodeSymbol(whole, options.Macro.Given ? &one : nullptr, single) == pdf417::kOk &&
        FitsPicture(whole, single) == pdf417::kOk)
      return RunSingle(options, input, path, format, options.Macro.Given ? &one : nullptr);
  }

  // The count is written as five digits whatever its value, so a placeholder
  // count tests the same size as the final one.
  const std::vector<bool> cuts = input.Escapes ? EscapeCutPoints(bytes) : std::vector<bool>();
  const SplitPlan plan = PlanSegments(
      bytes.size(), cuts, [&](std::size_t begin, std::size_t end, std::int32_t index, bool last) {
        return encodePiece(begin, end, index, last ? index : pdf417::kMaxMacroSegments);
      });
  if (plan.Error != pdf417::kOk) {
    if (options.Explain) WriteError(Explain(barcode, plan.Error));
    return Failure(plan.Error);
  }

  const std::size_t count = plan.Ends.size();
  OutputFiles files;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t end = plan.Ends[i];
    ErrorCode e = encodePiece(begin, end, static_cast<std::int32_t>(i + 1),
                              static_cast<std::int32_t>(count));
    std::string picture;
    if (e == pdf417::kOk) e = Render(format, settings, barcode, picture);
    if (options.Explain) {
      WriteError("pdf417: segment " + std::to_string(i + 1) + " of " + std::to_string(count) +
                 ": bytes " + std::to_string(begin) + " to " + std::to_string(end) + "\n");
      WriteError(Explain(barcode, e));
    }
    if (e != pdf417::kOk) return Failure(e);
    if (FileOutcome f = files.Add(SegmentPath(stem, i + 1, count, format), picture); f.Failed())
      return FileFailure(f);
    begin = end;
  }
  if (FileOutcome f = files.Commit(); f.Failed()) return FileFailure(f);
  return kExitOk;
}

int Run(std::span<const std::string_view> args) {
  const ParseOutcome parsed = ParseArguments(args);
  if (!parsed.Ok) return UsageError(parsed.Error);
  const CliOptions& options = parsed.Options;
  if (options.Help) {
    if (FileOutcome f = WriteStandardOutput(kUsageText); f.Failed()) return FileFailure(f);
    return kExitOk;
  }
  if (options.Version) {
    if (FileOutcome f = WriteStandardOutput(kVersionText); f.Failed()) return FileFailure(f);
    return kExitOk;
  }

  const std::string path = options.Output.value_or("-");
  if (path != "-" && NamesFolder(path)) return UsageError("-o wants a file name, not the folder '" + path + "'");
  if (path == "-" && ::isatty(STDOUT_FILENO))
    return UsageError("standard output is a terminal: give -o PATH for the picture");

  Input input;
  switch (options.Source) {
    case DataSource::Text:
      input.Bytes = options.DataText;
      input.Escapes = true;
      break;
    case DataSource::File:
    case DataSource::Stdin: {
      const bool fromStdin = options.Source == DataSource::Stdin || options.DataFile == "-";
      if (fromStdin && ::isatty(STDIN_FILENO))
        return UsageError("no data: give --data or --data-file, or pipe it in");
      ReadResult read = ReadAllBytes(fromStdin ? std::string() : options.DataFile, STDIN_FILENO,
                                     options.Split ? kMaxSplitInputBytes : kMaxSymbolInputBytes);
      if (read.Status == ReadStatus::TooLarge) return Failure(pdf417::kInvalidDataToEncode);
      if (read.Status == ReadStatus::Failed) {
        WriteError("pdf417: cannot read " +
                   (fromStdin ? std::string("standard input") : "'" + options.DataFile + "'") +
                   ": " + read.Reason + "\n");
        return kExitNoInput;
      }
      input.Bytes = std::move(read.Bytes);
      input.Escapes = options.Escapes;
      break;
    }
  }

  const OutputFormat format = EffectiveFormat(options);
  if (options.Split) return RunSplit(options, input, path, format);
  return RunSingle(options, input, path, format, options.Macro.Given ? &options.Macro : nullptr);
}

}  // namespace

int RunCli(std::span<const std::string_view> args) {
  try {
    return Run(args);
  } catch (const std::bad_alloc&) {
    return Failure(pdf417::kUnknownException);
  } catch (...) {
    return Failure(pdf417::kUnknownException);
  }
}

}  // namespace cli
