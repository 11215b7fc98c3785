// The command line as the program reads it: accepted values reach the
// settings, refused ones name the option, and the few rules between options.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli/exit_status.h"
#include "cli/options.h"
#include "cli/value_parse.h"

namespace {

using cli::CliOptions;
using cli::ParseArguments;

cli::ParseOutcome Parse(std::vector<std::string_view> args) { return ParseArguments(args); }

struct AcceptCase {
  std::vector<std::string_view> args;
  bool (*check)(const CliOptions&);
  const char* note;
};

TEST(CliOptions, AcceptedValuesReachTheSettings) {
  const AcceptCase cases[] = {
      {{}, [](const CliOptions& o) {
         const render::BarcodeSettings d;
         const auto& s = o.Settings;
         return s.Data == d.Data && s.CompactionMode == 0 && s.ErrorCorrectionLevel == 9 &&
                s.DataColumns == 3 && s.DataRows == 0 && !s.CompactPDF && s.QuietZone &&
                s.AlignH == 1 && s.AlignV == 1 && s.BackColor == 0xFFFFFF && s.ForeColor == 0 &&
                s.Y2XRatio == 4.0 && s.ModuleWidth == 2 && !s.SizeGiven &&
                o.Source == cli::DataSource::Stdin && !o.Macro.Given;
       }, "no options: the request defaults, data from stdin"},
      {{"--cmode", "3", "--ecl=0", "--col", "30", "--row", "90", "--cpdf", "1"},
       [](const CliOptions& o) {
         const auto& s = o.Settings;
         return s.CompactionMode == 3 && s.ErrorCorrectionLevel == 0 && s.DataColumns == 30 &&
                s.DataRows == 90 && s.CompactPDF;
       }, "encoding options, --name=value and --name value"},
      {{"--row", "0", "--col", "0"},
       [](const CliOptions& o) { return o.Settings.DataRows == 0 && o.Settings.DataColumns == 0; },
       "0 is automatic for both (the encoder reports the pair)"},
      {{"--angle", "270", "--quiet", "0", "--alignh", "2", "--alignv", "0", "--y2x", "2.5"},
       [](const CliOptions& o) {
         const auto& s = o.Settings;
         return s.Orientation == 270 && !s.QuietZone && s.AlignH == 2 && s.AlignV == 0 &&
                s.Y2XRatio == 2.5;
       }, "picture options"},
      {{"--bcolor", "ff0000", "--fcolor", "0000FF"},
       [](const CliOptions& o) {
         return o.Settings.BackColor == 0x0000FF && o.Settings.ForeColor == 0xFF0000;
       }, "RRGGBB becomes red in the low byte"},
      {{"--width", "300"},
       [](const CliOptions& o) {
         return o.Settings.SizeGiven && o.Settings.PictureWidth == 300 &&
                o.Settings.PictureHeight == 100;
       }, "one side given: the other keeps its default"},
      {{"--xdim", "5"}, [](const CliOptions& o) { return o.Settings.ModuleWidth == 5 && !o.Settings.SizeGiven; },
       "module width"},
      {{"--data", "-x~X41"},
       [](const CliOptions& o) { return o.Source == cli::DataSource::Text && o.DataText == "-x~X41"; },
       "a value may begin with a dash"},
      {{"--data-file", "in.bin", "--escapes"},
       [](const CliOptions& o) {
         return o.Source == cli::DataSource::File && o.DataFile == "in.bin" && o.Escapes;
       }, "file data"},
      {{"--file-name", "a.txt"},
       [](const CliOptions& o) {
         return o.Macro.Given && o.Macro.FileName == "a.txt" && !o.Macro.SegmentIndex;
       }, "any Macro field turns Macro PDF417 on"},
      {{"--segment-index", "3", "--segment-count", "5", "--file-id", "#123", "--file-size", "0",
        "--checksum", "65535", "--time-stamp", "1", "--sender", "s", "--addressee", "a"},
       [](const CliOptions& o) {
         const auto& m = o.Macro;
         return m.Given && m.SegmentIndex == 3 && m.SegmentCount == 5 && m.FileId == "#123" &&
                m.FileSize == 0 && m.Checksum == 65535 && m.TimeStamp == "1" && m.Sender == "s" &&
                m.Addressee == "a";
       }, "the whole Macro group"},
      {{"--split", "-o", "out/labels.png", "--format", "svg", "--explain"},
       [](const CliOptions& o) {
         return o.Split && o.Explain && o.Output == "out/labels.png" &&
                cli::EffectiveFormat(o) == cli::OutputFormat::Svg;
       }, "--format wins over the extension"},
      {{"-o", "x.svg"},
       [](const CliOptions& o) { return cli::EffectiveFormat(o) == cli::OutputFormat::Svg; },
       "the extension picks SVG"},
  };
  for (const AcceptCase& c : cases) {
    const cli::ParseOutcome r = Parse(c.args);
    ASSERT_TRUE(r.Ok) << c.note << ": " << r.Error;
    EXPECT_TRUE(c.check(r.Options)) << c.note;
  }
}

struct RefuseCase {
  std::vector<std::string_view> args;
  std::string message;
};

TEST(CliOptions, RefusedValuesNameTheOptionAndWhatItWants) {
  const RefuseCase cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"data"}, "unknown option 'data'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--col", "31"}, "--col wants 0 (automatic) to 30, not '31'"},
      {{"--col", "-1"}, "--col wants 0 (automatic) to 30, not '-1'"},
      {{"--col", "3x"}, "--col wants 0 (automatic) to 30, not '3x'"},
      {{"--col", " 3"}, "--col wants 0 (automatic) to 30, not ' 3'"},
      {{"--row", "2"}, "--row wants 0 (automatic) or 3 to 90, not '2'"},
      {{"--row", "91"}, "--row wants 0 (automatic) or 3 to 90, not '91'"},
      {{"--cmode", "4"}, "--cmode wants 0 (automatic), 1 (text), 2 (numeric) or 3 (byte), not '4'"},
      {{"--ecl", "10"}, "--ecl wants 0 to 8, or 9 (automatic), not '10'"},
      {{"--angle", "45"}, "--angle wants 0, 90, 180 or 270, not '45'"},
      {{"--alignh", "3"}, "--alignh wants 0 (left), 1 (centre) or 2 (right), not '3'"},
      {{"--cpdf", "2"}, "--cpdf wants 0 (normal) or 1 (compact), not '2'"},
      {{"--width", "700"}, "--width wants 1 to 699, not '700'"},
      {{"--height", "0"}, "--height wants 1 to 699, not '0'"},
      {{"--xdim", "2.5"}, "--xdim wants a whole number of pixels, 1 or more, not '2.5'"},
      {{"--xdim", "99999999999"}, "--xdim wants a whole number of pixels, 1 or more, not '99999999999'"},
      {{"--y2x", "0"}, "--y2x wants a number above 0, not '0'"},
      {{"--y2x", "nan"}, "--y2x wants a number above 0, not 'nan'"},
      {{"--y2x", "1e999"}, "--y2x wants a number above 0, not '1e999'"},
      {{"--bcolor", "fff"}, "--bcolor wants six hexadecimal digits RRGGBB, not 'fff'"},
      {{"--fcolor", "#ff0000"}, "--fcolor wants six hexadecimal digits RRGGBB, not '#ff0000'"},
      {{"--format", "gif"}, "--format wants png or svg, not 'gif'"},
      {{"--segment-index", "0"}, "--segment-index wants 1 to 99999, not '0'"},
      {{"--segment-count", "100000"}, "--segment-count wants 1 to 99999, not '100000'"},
      {{"--file-size", "-5"}, "--file-size wants a whole number, 0 or more, not '-5'"},
      {{"--data"}, "--data needs a value"},
      {{"-o"}, "-o needs a value"},
      {{"-o", ""}, "-o wants a file name, or - for standard output"},
      {{"--split=1"}, "--split takes no value"},
      {{"--data", "a", "--data-file", "b"}, "--data and --data-file exclude each other"},
      {{"--split", "--segment-count", "3", "-o", "x.png"},
       "--split numbers the segments itself: drop --segment-index and --segment-count"},
      {{"--split"}, "--split writes one file per segment: give -o NAME"},
      {{"--split", "-o", "-"}, "--split writes one file per segment: give -o NAME"},
  };
  for (const RefuseCase& c : cases) {
    const cli::ParseOutcome r = Parse(c.args);
    EXPECT_FALSE(r.Ok) << c.message;
    EXPECT_EQ(r.Error, c.message);
  }
}

TEST(CliOptions, ExitStatusIsTheCodeWhereItFits) {
  const struct {
    pdf417::ErrorCode code;
    int status;
  } cases[] = {
      {pdf417::kOk, 0},
      {pdf417::kColumnsAndRowsNull, 10},
      {pdf417::kCantInitializePng, 28},
      {pdf417::kMacroSegmentCount, 16},  // 0xC0050219 is no exit status
      {16, cli::kExitSoftware},          // not a code the program raises
      {29, cli::kExitSoftware},
  };
  for (const auto& c : cases) EXPECT_EQ(cli::ExitStatusFor(c.code), c.status) << c.code;
}

}  // namespace
