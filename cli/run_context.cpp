/*
 * Helpers that the kinds of run share: messages on standard error, rendering in the chosen format,
 * and the names of output files. The failure functions both print and return the matching exit
 * status, so a caller can report and leave in one statement.
 */
#include "cli/run_context.h"

#include <unistd.h>

#include <algorithm>

#include "cli/exit_status.h"
#include "cli/usage_text.h"
#include "pdf417/error_text.h"
#include "render/svg_image.h"

namespace cli {

void WriteError(std::string_view text) {
  // Where standard error cannot take it, nothing else can be told.
  if (WriteAll(STDERR_FILENO, text) != 0) {
  }
}

int UsageError(const std::string& message) {
  WriteError("pdf417: " + message + "\n" + kTryHelpText);
  return kExitUsage;
}

int Failure(pdf417::ErrorCode code, const std::string& where) {
  const std::string text = pdf417::ErrorText(code);
  WriteError((where.empty() ? text : "pdf417: " + where + ": " + text) + "\n");
  return ExitStatusFor(code);
}

int FileFailure(const FileOutcome& outcome) {
  WriteError("pdf417: " + outcome.Message + "\n");
  return ExitStatusFor(outcome.Code);
}

pdf417::ErrorCode Render(const RunContext& run, const render::BarcodeSettings& settings,
                         const pdf417::Pdf417Barcode& barcode, std::string& out) {
  return run.Format == OutputFormat::Svg ? render::RenderSvg(settings, barcode, out)
                                         : render::RenderPng(settings, barcode, out, run.Time);
}

std::string WithoutExtension(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  // The dot must lie past the first character of the last component. In "a.b/c" that component
  // starts at 4 and the dot is at 1, so the path is returned whole; ".png" stays whole too.
  if (dot == std::string::npos || dot <= base) return path;
  return path.substr(0, dot);
}

std::string NumberedPath(const std::string& stem, std::size_t number, std::size_t highest,
                         OutputFormat format) {
  // `number` must not have more digits than this width, or the subtraction below wraps around.
  // With highest 1311 the width is 4, and 7 becomes "0007".
  const std::size_t width = std::max<std::size_t>(3, std::to_string(highest).size());
  std::string digits = std::to_string(number);
  digits.insert(0, width - digits.size(), '0');
  return stem + "-" + digits + (format == OutputFormat::Svg ? ".svg" : ".png");
}

void Summary(const RunContext& run, const std::string& line) {
  if (!run.Options.Silent) WriteError(line);
}

}  // namespace cli
