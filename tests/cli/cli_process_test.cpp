// The real program with real arguments and stdin: what it answers on
// success, and for bad options, unreadable input, unwritable output and
// failing encodes the documented message and exit status, with no file left
// behind.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cli/usage_text.h"
#include "cli_run.h"
#include "pdf417/error_code.h"
#include "pdf417/error_text.h"

namespace {

using clitest::RunCli;
using clitest::TempDir;

// Runs the built program as a child process and compares exit status, standard output and standard
// error with exact expected text. FailureCases() is the shared table: one test runs each row in a
// new folder, and another collects the rows' statuses without running them and holds them against
// the usage text, so a row with a new status also demands a change of the help. The other tests
// call RunCli directly for successes, the input limit, replaced files and --explain. Expected
// messages are put together by ErrorLine and UsageError, which must reproduce the program's line
// ends exactly.
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// A failing encode is expected as the bare library text, without the "pdf417: " prefix that
// UsageError puts in front, so the two helpers cannot be swapped in the table.
std::string ErrorLine(pdf417::ErrorCode code) { return std::string(pdf417::ErrorText(code)) + "\n"; }

// kTryHelpText is appended without adding a line end, so the constant has to carry its own. A
// usage error is thus two lines on standard error.
std::string UsageError(const std::string& message) {
  return "pdf417: " + message + "\n" + cli::kTryHelpText;
}

TEST(CliProcess, HelpAndVersionGoToStandardOutput) {
  const auto help = RunCli({"--help"});
  EXPECT_EQ(help.ExitStatus, 0);
  EXPECT_EQ(help.Stdout, cli::UsageText());
  EXPECT_EQ(help.Stderr, "");
  const auto version = RunCli({"--version"});
  EXPECT_EQ(version.ExitStatus, 0);
  // The version is spelled out here, so a new version number must change this line too.
  EXPECT_EQ(version.Stdout, "pdf417 1.2\n");
}

TEST(CliProcess, PictureGoesToStandardOutputByDefault) {
  // Data from stdin, picture to stdout: the program as a filter.
  const auto r = RunCli({}, "Hello");
  EXPECT_EQ(r.ExitStatus, 0) << r.Stderr;
  // Both lengths are given as 8, so the comparison covers the signature and leaves out the array's
  // terminating NUL.
  EXPECT_EQ(r.Stdout.compare(0, 8, kPngSignature, 8), 0);
  // The summary goes to standard error, since a line on standard output would become part of the
  // picture. Its number must equal the bytes captured.
  EXPECT_EQ(r.Stderr, "pdf417: wrote " + std::to_string(r.Stdout.size()) +
                          " bytes to standard output\n");
  const auto dash = RunCli({"--data", "Hello", "-o", "-"});
  EXPECT_EQ(dash.ExitStatus, 0);
  // Pixels are compared and not file bytes, because the PNG also carries a time text, which can
  // differ between two runs.
  EXPECT_EQ(clitest::DecodePixels(dash.Stdout).Rgb, clitest::DecodePixels(r.Stdout).Rgb);
}

// One row of the failure table. The last two fields have defaults, so an ordinary row can end at
// its note; a row with a wrapper must also spell out stdoutMode, since aggregate initialisation
// follows the field order. The input is passed on as it stands, without replacing "@".
struct FailureCase {
  std::vector<std::string> args;  // "@" stands for the test's folder
  std::string input;
  int status;
  std::string stderrText;  // "@" likewise
  const char* note;
  testsupport::StdoutMode stdoutMode = testsupport::StdoutMode::Capture;
  std::vector<std::string> wrapper = {};  // a program that runs pdf417, and its arguments
};

// Replaces each '@' wherever it stands: with the folder /tmp/a, "cannot read '@/missing.bin'"
// becomes "cannot read '/tmp/a/missing.bin'". The inserted path is not scanned again. No row can
// use a literal '@' in its arguments or message.
std::string InDir(const std::string& text, const TempDir& dir) {
  std::string out;
  for (char ch : text) {
    if (ch == '@') {
      out += dir.Path();
    } else {
      out += ch;
    }
  }
  return out;
}

// Bytes that byte compaction takes, 1 to 1000 over and over.
std::string Mixed(std::size_t n) {
  std::string s(n, '\0');
  // 131 is odd, so i * 131 runs through all 256 byte values in each block of 256, and i / 256
  // shifts the next block by one. Index 0 gives 0, 1 gives 131, 2 gives 262 - 256 = 6, and 256
  // gives 1. The whole pattern repeats after 65536 bytes.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + i / 256) & 0xFF);
  return s;
}

// One case for every exit status the program has, besides 0.
std::vector<FailureCase> FailureCases() {
  const std::string out = "-o";
  // Several rows sit just beyond a limit: 30 x 31 is 930 cells against 928, (1 << 20) + 1 is one
  // byte over 1 MiB, and 100000 segments of one byte exceed 99999. "@/big.bin" is the 3000-byte
  // file that the running test writes before it starts the program. A status that the help lists
  // needs a row here, or the test of the help text fails.
  std::vector<FailureCase> cases = {
      // Usage errors: one line naming the fault, one pointing to --help, status 64.
      {{"--bogus", out, "@/x.png"}, "", 64, UsageError("unknown option '--bogus'"), "unknown option"},
      {{"--data", "x", "--col", "31", out, "@/x.png"}, "", 64,
       UsageError("--col wants 0 (automatic) to 30, not '31'"), "value out of range"},
      {{"--data", "x", "--bcolor", "red", out, "@/x.png"}, "", 64,
       UsageError("--bcolor wants six hexadecimal digits RRGGBB, not 'red'"), "not a colour"},
      {{"--split", "--data", "x"}, "", 64,
       UsageError("--split writes one file per segment: give -o NAME"), "split to stdout"},
      // Input that cannot be read: status 66.
      {{"--data-file", "@/missing.bin", out, "@/x.png"}, "", 66,
       "pdf417: cannot read '@/missing.bin': No such file or directory\n", "missing file"},
      {{"--data-file", "@", out, "@/x.png"}, "", 66, "pdf417: cannot read '@': Is a directory\n",
       "a folder as data file"},
      // Output that cannot be written.
      {{"--data", "x", out, "@/no/such/folder/x.png"}, "", 25,
       "pdf417: cannot create '@/no/such/folder/x.png': No such file or directory\n", "folder missing"},
      {{"--data", "x", out, "@"}, "", 64, UsageError("-o wants a file name, not the folder '@'"),
       "a folder as output"},
      {{"--data-file", "@/big.bin", "--split", out, "@/no/such/folder/x.png"}, "", 25,
       "pdf417: cannot create '@/no/such/folder/x-001.png': No such file or directory\n",
       "split into a missing folder"},
      // Encodes and pictures that fail: the error page's text, the code as status.
      {{"--data", "x", "--col", "0", out, "@/x.png"}, "", 10, ErrorLine(pdf417::kColumnsAndRowsNull),
       "no columns, no rows"},
      {{"--data", "abc", "--cmode", "2", out, "@/x.png"}, "", 6,
       ErrorLine(pdf417::kNumericModeCharacters), "letters in numeric mode"},
      {{"--cmode", "1", out, "@/x.png"}, std::string("\x01\x02", 2), 5,
       ErrorLine(pdf417::kTextModeCharacters), "control bytes in text mode"},
      {{"--data", "x", "--col", "2", "--row", "3", "--ecl", "8", out, "@/x.png"}, "", 12,
       ErrorLine(pdf417::kGridTooSmall), "EC level 8 in a fixed small grid"},
      {{"--cmode", "3", "--col", "30", "--ecl", "8", out, "@/x.png"}, std::string(600, 'b'), 7,
       ErrorLine(pdf417::kDataCountAbove928), "600 bytes and 512 EC codewords"},
      {{"--col", "1", "--cmode", "3", out, "@/x.png"}, std::string(400, 'b'), 11,
       ErrorLine(pdf417::kDataTooLarge), "one column, 90 rows are not enough"},
      {{"--data", "x", "--width", "50", out, "@/x.png"}, "", 14, ErrorLine(pdf417::kColumnsTooLarge),
       "picture too narrow"},
      {{"--data", "x", "--height", "10", out, "@/x.png"}, "", 15, ErrorLine(pdf417::kRowsTooLarge),
       "picture too low"},
      {{"--data", "x", "--segment-index", "3", out, "@/x.png"}, "", 18,
       ErrorLine(pdf417::kMacroIndexAboveCount), "index above the default count 2"},
      {{"--data", "x", "--file-id", "#12", out, "@/x.png"}, "", 19, ErrorLine(pdf417::kMacroFileId),
       "file ID not in groups of three"},
      {{"--data", "x", "--time-stamp", "12a", out, "@/x.png"}, "", 23,
       ErrorLine(pdf417::kMacroTimeStamp), "time stamp with a letter"},
      {{"--data", "x", "--xdim", "100000", out, "@/x.png"}, "", 28,
       ErrorLine(pdf417::kCantInitializePng), "picture beyond the raster's bounds"},
      {{"--data", "x", "--xdim", "100000", "--split", out, "@/x.png"}, "", 28,
       ErrorLine(pdf417::kCantInitializePng), "split: a single symbol that cannot be drawn"},
      {{"--data-file", "@/big.bin", "--split", "--width", "200", "--height", "10", out, "@/x.png"},
       "", 15, ErrorLine(pdf417::kRowsTooLarge), "split: not even one byte fits the picture"},
      {{"--data", "x", "--col", "30", "--row", "31", out, "@/x.png"}, "", 7,
       ErrorLine(pdf417::kDataCountAbove928), "30 x 31 cells are more than a symbol holds"},
      {{"--data-file", "@/big.bin", "--split", "--col", "30", "--row", "31", out, "@/x.png"}, "", 7,
       ErrorLine(pdf417::kDataCountAbove928), "split: no piece fits a grid above 928 cells"},
      {{"--data", "x", "--xdim", "2000000000", out, "@/x.png"}, "", 1,
       ErrorLine(pdf417::kInvalidArgument), "picture sides beyond 32 bits"},
      {{"--data", "x", "--file-name", "\x01", out, "@/x.png"}, "", 20,
       ErrorLine(pdf417::kMacroFileName), "file name not in text compaction"},
      {{out, "@/x.png"}, std::string((1u << 20) + 1, 'a'), 4,
       ErrorLine(pdf417::kInvalidDataToEncode), "more than 1 MiB for one symbol"},
      // One byte per segment: 100000 bytes need more segments than a series may have.
      {{"--split", "--col", "1", "--row", "15", "--ecl", "0", out, "@/x.png"}, Mixed(100000), 16,
       ErrorLine(pdf417::kMacroSegmentCount), "more than 99999 segments"},
      {{"--data", "x"}, "", 26, "pdf417: cannot write standard output: Broken pipe\n",
       "standard output closed",
       testsupport::StdoutMode::ClosedPipe},
      {{"-x"}, "", 64, UsageError("unknown option '-x'"), "unknown short option"},
      {{"Hello", "world", out, "@/x.png"}, "", 64,
       UsageError("one data argument only, not 'Hello' and 'world': quote data that holds blanks"),
       "two data arguments"},
      {{"--batch", "-d", "x", out, "@/x.png"}, "", 64,
       UsageError("--batch reads one symbol per line from -i FILE or standard input, not from -d"),
       "batch data from -d"},
  };
#if !defined(__SANITIZE_ADDRESS__)
  // The address sanitizer needs more address space than this.
  cases.push_back({{"--split", out, "@/x.png"}, std::string(50u << 20, 'm'), 27,
                   ErrorLine(pdf417::kUnknownException), "no memory for the input",
                   testsupport::StdoutMode::Capture,
                   {"/usr/bin/prlimit", "--as=" + std::to_string(60u << 20), "--"}});
#endif
  return cases;
}

// Each row gets its own folder and process, so a file left by one row cannot hide or cause the
// failure of another. The checks are expectations and not assertions: a bad row is reported under
// its note and the rest still run.
TEST(CliProcess, FailuresGiveTheirMessageAndStatusAndLeaveNoFile) {
  const std::vector<FailureCase> cases = FailureCases();
  for (const FailureCase& c : cases) {
    TempDir dir;
    // Written for every row, also for those that do not name it. Some split rows read it, and its
    // being the only entry at the end shows that the run neither left a file nor removed one.
    clitest::WriteFile(dir / "big.bin", std::string(3000, 'q'));
    // With a wrapper the list becomes its words, then the program's path, then the row's
    // arguments, for example prlimit, --as=62914560, --, the program, --split, -o and the file.
    // Without one the list starts empty and holds the row's arguments alone.
    std::vector<std::string> args = c.wrapper;
    if (!args.empty()) args.push_back(PDF417_CLI_BINARY);
    // Only the row's own arguments have '@' replaced; the wrapper's words stay as they are.
    for (const std::string& a : c.args) args.push_back(InDir(a, dir));
    testsupport::ProcessOptions options;
    options.Stdout = c.stdoutMode;
    // RunProcess takes the program apart from its arguments, so a wrapped run names
    // wrapper.front() as the program and drops that first word from the list.
    const auto r = c.wrapper.empty()
                       ? testsupport::RunProcess(PDF417_CLI_BINARY, args, {"PATH=/usr/bin:/bin"},
                                                 c.input, options)
                       : testsupport::RunProcess(c.wrapper.front(),
                                                 {args.begin() + 1, args.end()},
                                                 {"PATH=/usr/bin:/bin"}, c.input, options);
    EXPECT_EQ(r.ExitStatus, c.status) << c.note;
    // The folder's name is random, so the expected text can be completed only here, with the same
    // dir that the arguments used.
    EXPECT_EQ(r.Stderr, InDir(c.stderrText, dir)) << c.note;
    EXPECT_EQ(r.Stdout, "") << c.note;
    // Entries() lists hidden names as well, so a temporary file under a dot name would also fail
    // the row.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"big.bin"}) << c.note;
  }
}

// "1, 4..7, 10" -> {1, 4, 5, 6, 7, 10}: every number of the usage text's
// paragraph on exit statuses.
std::set<int> StatusesIn(const std::string& text) {
  std::set<int> statuses;
  // Matches a run of digits, and takes a second one when ".." and more digits follow directly.
  // Every number in the text counts as a status, so the caller has to cut out those that are none.
  const std::regex number(R"((\d+)(?:\.\.(\d+))?)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator();
       ++it) {
    const int first = std::stoi((*it)[1]);
    // For "4..7" the second group matched, so first is 4 and last is 7. For a lone "10" it did
    // not, last becomes 10 as well, and the loop inserts one number.
    const int last = (*it)[2].matched ? std::stoi((*it)[2]) : first;
    for (int s = first; s <= last; ++s) statuses.insert(s);
  }
  return statuses;
}

// Works in both directions: a status in the help that no row expects fails, and so does a row
// whose status the help leaves out. The rows are not run here; the test above shows that the
// program really ends with these statuses.
TEST(CliProcess, HelpListsExactlyTheExitStatusesThatOccur) {
  const std::size_t at = cli::UsageText().find("Exit status:");
  // Has to stop the test, because substr() throws when it is given npos.
  ASSERT_NE(at, std::string::npos);
  // Takes everything from the heading to the end of the usage text, so numbers in later text would
  // be read as statuses too. The limit 99999 must occur in it, since replace() throws when find()
  // returns npos.
  std::string paragraph = cli::UsageText().substr(at);
  // "more than 99999 segments" is a limit, not a status.
  paragraph.replace(paragraph.find("99999"), 5, "");
  std::set<int> occurring = {0};  // every success
  for (const FailureCase& c : FailureCases()) occurring.insert(c.status);
#if defined(__SANITIZE_ADDRESS__)
  occurring.insert(27);  // its case cannot run here
#endif
  EXPECT_EQ(StatusesIn(paragraph), occurring);
}

TEST(CliProcess, InputAtTheLimitIsRead) {
  // One symbol holds about 1 KB: more than 1 MiB for one symbol is refused
  // before the encoder sees it (status 4, in the table above); 1 MiB is read.
  const auto atLimit = RunCli({"-o", "-"}, std::string(1u << 20, 'a'));
  // Status 7 is the data count error, so the input got past the size check. One byte more, 1048577
  // in the failure table, ends with status 4.
  EXPECT_EQ(atLimit.ExitStatus, 7) << "read in full, then too large for a symbol";
}

TEST(CliProcess, ExistingFileIsReplacedWhole) {
  TempDir dir;
  // Three bytes that cannot pass for a PNG, so the signature check below shows that the start of
  // the file was rewritten.
  clitest::WriteFile(dir / "x.png", "old");
  const auto r = RunCli({"--data", "new", "-o", dir / "x.png"});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(clitest::ReadFile(dir / "x.png").compare(0, 8, kPngSignature, 8), 0);
  // A second entry here would be something left over from replacing x.png.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"x.png"});
  // A failing run leaves the old file as it was.
  const auto bad = RunCli({"--data", "x", "--col", "0", "-o", dir / "x.png"});
  EXPECT_EQ(bad.ExitStatus, 10);
  // The file still begins as the first run's picture does, so the failing run did not empty it
  // before it found the error.
  EXPECT_EQ(clitest::ReadFile(dir / "x.png").compare(0, 8, kPngSignature, 8), 0);
}

TEST(CliProcess, ExplainTellsTheChoicesAndWhatToChange) {
  // The data is mixed to need three kinds of runs: letters for text, 14 digits for numeric, and
  // the escapes ~X00 and ~X01 for byte.
  const auto ok = RunCli({"--data", "Lot 12345678901234 ~X00~X01", "--explain", "-o", "-"});
  ASSERT_EQ(ok.ExitStatus, 0);
  // Looks for fragments, so the counts between them may change without breaking the test. The
  // grid's 3 data columns are pinned, though no --col is given.
  for (const char* part :
       {"runs: text", "numeric", "byte", "codewords: data region", "EC level: ", "grid: 3 data columns x "})
    EXPECT_NE(ok.Stderr.find(part), std::string::npos) << part << "\n" << ok.Stderr;

  // Byte compaction packs 6 bytes into 5 codewords, so 2000 bytes need about 1667, far above 928.
  // The run therefore fails whatever EC level is chosen.
  const auto big = RunCli({"--cmode", "3", "--col", "30", "--explain"}, std::string(2000, 'z'));
  EXPECT_EQ(big.ExitStatus, 7);
  EXPECT_NE(big.Stderr.find("needed: "), std::string::npos) << big.Stderr;
  EXPECT_NE(big.Stderr.find("try: one symbol holds at most 928 codewords: lower the EC level (--ecl)"),
            std::string::npos)
      << big.Stderr;
  // The error message itself stays the last line.
  const std::string last = ErrorLine(pdf417::kDataCountAbove928);
  // Compares the tail of standard error. It must hold at least as many bytes as the error line,
  // because the subtraction is unsigned.
  EXPECT_EQ(big.Stderr.substr(big.Stderr.size() - last.size()), last);

  // A grid of more cells than one symbol holds is refused, and said so.
  const auto grid =
      RunCli({"--data", "A", "--col", "30", "--row", "31", "--ecl", "1", "--explain", "-o", "-"});
  EXPECT_EQ(grid.ExitStatus, 7);
  // The picture was asked for on standard output, so this shows that the refusal came before any
  // of it was written.
  EXPECT_EQ(grid.Stdout, "");
  // Compared as a whole, unlike the fragments above. The single data codeword would fit easily; it
  // is the grid that fails, with the same error line as the 2000 bytes, which is why last is used
  // again.
  EXPECT_EQ(grid.Stderr,
            "pdf417: data: 1 byte, 1 character (ASCII) -> 1 data codewords in 1 run: text 1\n"
            "pdf417: grid: 30 data columns x 31 rows = 930 codewords, above the 928 of one symbol\n"
            "pdf417: try: fewer columns (--col) or rows (--row): columns x rows at most 928\n" +
                last);
}

}  // namespace
