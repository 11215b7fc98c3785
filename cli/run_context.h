// What the parts of one run share: the data, where its pictures go, their
// format and time stamp, and how the run tells of failures and of what it
// wrote.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "cli/data_input.h"
#include "cli/options.h"
#include "cli/output_files.h"
#include "cli/text_marking.h"
#include "pdf417/barcode.h"
#include "pdf417/error_code.h"
#include "render/barcode_image.h"

namespace cli {

// The data as read, and how the encoder is to see it.
struct RunInput {
  std::string Bytes;
  bool Escapes = false;  // Bytes holds escapes for the encoder to interpret
  // The ECI put in front of the data (a split: of the first piece; a batch
  // chooses one for each line).
  std::optional<std::uint32_t> Eci;
  // The encoder's text for `piece` of Bytes, with `eci` in front.
  std::string EncoderText(std::string_view piece, std::optional<std::uint32_t> eci) const {
    return MarkedText(piece, Escapes, eci);
  }
};

struct RunContext {
  RunContext(const CliOptions& options, std::string path)
      : Options(options), Path(std::move(path)) {}
  const CliOptions& Options;
  RunInput Data;
  std::string Path;  // -o, "-" for standard output
  OutputFormat Format = OutputFormat::Png;
  std::time_t Time = 0;  // one time stamp for every picture of the run
  unsigned Threads = 1;
  bool ShowProgress = false;
};

// All of `text` to standard error, as far as it takes it.
void WriteError(std::string_view text);

// "pdf417: MESSAGE" and the line that points to --help; status 64.
int UsageError(const std::string& message);

// The code's message, as the error page shows it, and the code's status;
// `where` names the piece of a series that failed ("line 7").
int Failure(pdf417::ErrorCode code, const std::string& where = {});

// A file operation's message names the path and the system's reason.
int FileFailure(const FileOutcome& outcome);

// The picture of the encoded `barcode` in the run's format and time stamp.
pdf417::ErrorCode Render(const RunContext& run, const render::BarcodeSettings& settings,
                         const pdf417::Pdf417Barcode& barcode, std::string& out);

// "labels/ticket.png" -> "labels/ticket"; a leading dot is no extension.
std::string WithoutExtension(const std::string& path);

// STEM-007.png: as many digits as the highest number needs, at least three.
std::string NumberedPath(const std::string& stem, std::size_t number, std::size_t highest,
                         OutputFormat format);

// The run's last line, unless it is silent.
void Summary(const RunContext& run, const std::string& line);

}  // namespace cli
