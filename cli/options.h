// The command line: options named after the request parameters, the data
// source, the Macro PDF417 group and the output.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/eci_choice.h"
#include "render/barcode_image.h"

namespace cli {

enum class OutputFormat { Png, Svg };
// Text: -d/--data or the data as a plain argument (both with escapes).
enum class DataSource { Stdin, Text, File };

// The Macro PDF417 fields as given; any of them turns MacroPDF on.
struct MacroOptions {
  bool Given = false;
  std::optional<std::int32_t> SegmentIndex;
  std::optional<std::int32_t> SegmentCount;
  std::optional<std::string> FileId;
  std::string FileName;
  std::string TimeStamp;
  std::string Sender;
  std::string Addressee;
  std::int32_t FileSize = -1;
  std::int32_t Checksum = -1;
};

struct CliOptions {
  // Every picture and encoding setting; Data is filled from the data source.
  render::BarcodeSettings Settings;
  MacroOptions Macro;
  DataSource Source = DataSource::Stdin;
  std::string DataText;  // -d or the argument, escapes interpreted by the encoder
  std::string DataFile;  // -i; "-" is standard input
  bool Escapes = false;  // interpret escapes in file or standard input too
  EciChoice Eci;         // the ECI put in front of the data
  bool Split = false;
  bool Batch = false;    // one symbol per line of the file or standard input
  bool Explain = false;
  bool Silent = false;   // no progress, no summary line
  bool Help = false;
  bool Version = false;
  std::optional<OutputFormat> Format;
  std::optional<std::string> Output;  // -o; "-" is standard output
};

struct ParseOutcome {
  bool Ok = false;
  std::string Error;  // one line naming the option and what it wants
  CliOptions Options;
};

// `args` are the arguments after the program name. Long options take their
// value as "--name=VALUE" or "--name VALUE", short ones as "-dVALUE" or
// "-d VALUE"; flags may be grouped ("-qh"); "--" ends the options. A plain
// argument is the data, as with -d; the data may come from one source only.
ParseOutcome ParseArguments(std::span<const std::string_view> args);

// The format to write: --format, else from the output's extension (.svg),
// else PNG.
OutputFormat EffectiveFormat(const CliOptions& options);

}  // namespace cli
