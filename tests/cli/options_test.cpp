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

// Feeds argument lists straight to cli::ParseArguments, without starting the program, and checks
// the ParseOutcome it returns. Accepted lists go through a small predicate on the parsed
// CliOptions; refused ones are compared with their whole error message. The same tables cover the
// rules between options: a single data source, and what --split and --batch need or exclude. A
// last test checks how error codes map to exit statuses.
cli::ParseOutcome Parse(std::vector<std::string_view> args) { return ParseArguments(args); }

// One command line that must be accepted. The views point at string literals, which live as long
// as the program, so nothing here needs to own the text.
struct AcceptCase {
  std::vector<std::string_view> args;
  // A plain function pointer, so the lambdas in the table cannot capture anything and must judge
  // by the options alone.
  bool (*check)(const CliOptions&);
  const char* note;
};

// Each predicate looks only at the settings its case is about. The first case, without arguments,
// is the one that fixes the defaults.
TEST(CliOptions, AcceptedValuesReachTheSettings) {
  const AcceptCase cases[] = {
      {{}, [](const CliOptions& o) {
         // Data is compared with a fresh BarcodeSettings, the rest with written-out values, so
         // changing a default fails here even if the parser merely passes it on. The 9 and the 0
         // for rows mean automatic, as the refusal messages further down spell out.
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
         // The four options mix "--ecl=0" with "--cmode 3", so both ways of giving a value are
         // tried in one line. The 30 and 90 are the largest columns and rows taken.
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
         // In "ff0000" the first pair is red and ends up in bits 0 to 7, giving 0x0000FF. In
         // "0000FF" the last pair is blue and moves to bits 16 to 23, giving 0xFF0000.
         return o.Settings.BackColor == 0x0000FF && o.Settings.ForeColor == 0xFF0000;
       }, "RRGGBB becomes red in the low byte"},
      {{"--width", "300"},
       [](const CliOptions& o) {
         // SizeGiven is set by one side alone, and the height stays at its default of 100.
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
         // A file name is enough to set Given, although no segment index was asked for.
         return o.Macro.Given && o.Macro.FileName == "a.txt" && !o.Macro.SegmentIndex;
       }, "any Macro field turns Macro PDF417 on"},
      {{"--segment-index", "3", "--segment-count", "5", "--file-id", "#123", "--file-size", "0",
        "--checksum", "65535", "--time-stamp", "1", "--sender", "s", "--addressee", "a"},
       [](const CliOptions& o) {
         // Includes values at the edges: a file size of 0 is accepted as a real size and 65535 is
         // the largest 16-bit checksum. The time stamp is kept as text, not turned into a number.
         const auto& m = o.Macro;
         return m.Given && m.SegmentIndex == 3 && m.SegmentCount == 5 && m.FileId == "#123" &&
                m.FileSize == 0 && m.Checksum == 65535 && m.TimeStamp == "1" && m.Sender == "s" &&
                m.Addressee == "a";
       }, "the whole Macro group"},
      {{"--split", "-o", "out/labels.png", "--format", "svg", "--explain"},
       [](const CliOptions& o) {
         // Output keeps the path just as typed, .png ending included; only the effective format
         // changes to SVG.
         return o.Split && o.Explain && o.Output == "out/labels.png" &&
                cli::EffectiveFormat(o) == cli::OutputFormat::Svg;
       }, "--format wins over the extension"},
      {{"-o", "x.svg"},
       [](const CliOptions& o) { return cli::EffectiveFormat(o) == cli::OutputFormat::Svg; },
       "the extension picks SVG"},
      // Short options, attached values, grouped flags, "--".
      {{"-d", "Hi", "-o", "a.png"},
       [](const CliOptions& o) {
         return o.Source == cli::DataSource::Text && o.DataText == "Hi" && o.Output == "a.png";
       }, "-d TEXT, -o PATH"},
      {{"-dHi", "-oa.png"},
       [](const CliOptions& o) { return o.DataText == "Hi" && o.Output == "a.png"; },
       "values attached to the letter"},
      {{"-d", "-5"}, [](const CliOptions& o) { return o.DataText == "-5"; },
       "a short option's value may begin with a dash"},
      {{"-d", ""}, [](const CliOptions& o) { return o.Source == cli::DataSource::Text && o.DataText.empty(); },
       "empty data"},
      {{"-i", "in.bin", "--output=o.png"},
       [](const CliOptions& o) {
         // "--output=o.png" must land in the same field as "-o o.png".
         return o.Source == cli::DataSource::File && o.DataFile == "in.bin" && o.Output == "o.png";
       }, "-i, and the long name of -o"},
      {{"-qh"}, [](const CliOptions& o) { return o.Silent && o.Help; }, "grouped flags"},
      {{"-qo", "x.png", "Hello"},
       [](const CliOptions& o) { return o.Silent && o.Output == "x.png" && o.DataText == "Hello"; },
       "a flag, then a letter that takes the next argument"},
      {{"-V"}, [](const CliOptions& o) { return o.Version; }, "-V"},
      {{"--silent", "--quiet", "0"}, [](const CliOptions& o) { return o.Silent && !o.Settings.QuietZone; },
       "--silent is not --quiet, the quiet zone setting"},
      // The data as a plain argument, anywhere among the options.
      {{"Hello, world", "-o", "h.png"},
       [](const CliOptions& o) {
         // A plain argument sets the same source and field as -d, so later code need not tell the
         // two apart.
         return o.Source == cli::DataSource::Text && o.DataText == "Hello, world" &&
                o.Output == "h.png";
       }, "the data before the options"},
      {{"-o", "h.png", "~X41"}, [](const CliOptions& o) { return o.DataText == "~X41"; },
       "the data after them, escapes as with -d"},
      {{"-"}, [](const CliOptions& o) { return o.Source == cli::DataSource::Text && o.DataText == "-"; },
       "a lone dash is data, as with -d -"},
      {{"-o", "h.png", "--", "--col"},
       [](const CliOptions& o) { return o.DataText == "--col" && o.Settings.DataColumns == 3; },
       "-- ends the options"},
      // --batch.
      {{"--batch", "-i", "list.txt", "-o", "tag.png"},
       [](const CliOptions& o) { return o.Batch && o.DataFile == "list.txt" && o.Output == "tag.png"; },
       "batch from a file"},
      {{"--batch", "--escapes", "-o", "tag.svg", "--file-name", "x"},
       [](const CliOptions& o) {
         // Batch without -i leaves the source at standard input, and Macro fields are allowed
         // alongside it.
         return o.Batch && o.Escapes && o.Source == cli::DataSource::Stdin && o.Macro.Given;
       }, "batch from standard input, with Macro fields for every symbol"},
  };
  for (const AcceptCase& c : cases) {
    const cli::ParseOutcome r = Parse(c.args);
    // Ends the test at the first refused line, as the options of a failed parse would say nothing
    // useful to the predicate.
    ASSERT_TRUE(r.Ok) << c.note << ": " << r.Error;
    EXPECT_TRUE(c.check(r.Options)) << c.note;
  }
}

// One command line that must be refused. It owns its strings, unlike AcceptCase, because one
// argument is built at run time and a view of that temporary would dangle.
struct RefuseCase {
  std::vector<std::string> args;
  std::string message;
};

// Messages are compared whole, so any change of wording in the parser has to be made here too.
// They name the option as it was typed: -i and -d in one case, --data and --data-file in another,
// in the order given.
TEST(CliOptions, RefusedValuesNameTheOptionAndWhatItWants) {
  // Values are made fit for one line before they are shown: a line feed appears as \n, and fifty
  // sevens are cut to forty plus "...". In "-qz" the q is a valid flag, so only -z is reported.
  // "--data-fil" shows that a shortened long name is not accepted.
  const RefuseCase cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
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
      {{"-o", ""}, "-o wants a file name, or - for standard output, not ''"},
      {{"--split=1"}, "--split takes no value"},
      {{"-qz"}, "unknown option '-z'"},
      {{"-Q"}, "unknown option '-Q'"},
      {{"--data-fil", "x"}, "unknown option '--data-fil'"},
      {{"--col", "3\n-o"}, "--col wants 0 (automatic) to 30, not '3\\n-o'"},
      {{"--col", std::string(50, '7')}, "--col wants 0 (automatic) to 30, not '" + std::string(40, '7') + "...'"},
      // The data from one source only.
      {{"--data", "a", "--data-file", "b"}, "two data sources, --data and --data-file: give one"},
      {{"-i", "b", "-d", "a"}, "two data sources, -i and -d: give one"},
      {{"-d", "a", "-d", "b"}, "two data sources, -d and -d: give one"},
      {{"-d", "a", "Hello"}, "two data sources, -d and the argument 'Hello': give one"},
      {{"Hello", "--data-file=x"}, "two data sources, the argument 'Hello' and --data-file: give one"},
      {{"Hello", "world"}, "one data argument only, not 'Hello' and 'world': quote data that holds blanks"},
      {{"--", "-5", "--"}, "one data argument only, not '-5' and '--': quote data that holds blanks"},
      {{"--split", "--segment-count", "3", "-o", "x.png"},
       "--split numbers the segments itself: drop --segment-index and --segment-count"},
      {{"--split"}, "--split writes one file per segment: give -o NAME"},
      {{"--split", "-o", "-"}, "--split writes one file per segment: give -o NAME"},
      {{"--batch", "--split", "-o", "x.png"}, "--batch and --split exclude each other"},
      {{"--batch", "-o", "x.png", "Hello"},
       "--batch reads one symbol per line from -i FILE or standard input, not from the argument 'Hello'"},
      {{"--batch", "-i", "x"}, "--batch writes one file per line: give -o NAME"},
  };
  // The views made here refer to the strings in `c.args`, which outlive the call.
  for (const RefuseCase& c : cases) {
    const cli::ParseOutcome r = Parse(std::vector<std::string_view>(c.args.begin(), c.args.end()));
    // EXPECT rather than ASSERT, so the message is still compared and the remaining cases still
    // run.
    EXPECT_FALSE(r.Ok) << c.message;
    EXPECT_EQ(r.Error, c.message);
  }
}

// Codes small enough serve as the exit status themselves, such as 10 and 28. Status 16 is reserved
// for kMacroSegmentCount, whose own value is too large, so a plain 16 must not pass through and
// becomes kExitSoftware. The 29, a number just past kCantInitializePng, goes the same way.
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
  // The code is printed on failure because several rows expect the same status and could not be
  // told apart by it.
  for (const auto& c : cases) EXPECT_EQ(cli::ExitStatusFor(c.code), c.status) << c.code;
}

}  // namespace
