// Runs that write many pictures (--split, --batch) with the real program:
// batch lines read back by ZXingReader under their line numbers, all or
// nothing, the same files on every core as on one, progress on a terminal
// only, and the summary line.
#include <gtest/gtest.h>
#include <sched.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "cli_run.h"
#include "parallel.h"
#include "support/lcg.h"
#include "support/png_inspect.h"
#include "terminal_run.h"

namespace {

using clitest::TempDir;

// Exercises runs that can write a series of files and checks the names, the contents and the text
// on standard error. The tests list a temporary folder after the run and derive the expected
// summary from what they find, with TotalBytes for the byte count and Without to leave out an
// input file in the same folder. Pictures are scanned back, or compared byte for byte between an
// unbound run and one bound to a single processor. After a failed batch the folder must be just as
// it was. Fixed seeds keep the random data the same from run to run.
std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& ch : s) ch = static_cast<char>(gen() & 0xFF);
  return s;
}

// Sums the sizes as read back from disk, so the summary's number is checked against what was
// really written. A file that cannot be opened adds 0.
std::uint64_t TotalBytes(const TempDir& dir, const std::vector<std::string>& names) {
  std::uint64_t total = 0;
  for (const std::string& name : names) total += clitest::ReadFile(dir / name).size();
  return total;
}

// Takes the list by value, so the caller's own list keeps the name. A name that does not occur
// changes nothing.
std::vector<std::string> Without(std::vector<std::string> names, const std::string& name) {
  std::erase(names, name);
  return names;
}

TEST(CliSeries, BatchLinesScanBackUnderTheirNumbers) {
  // LF and CRLF, an empty line, a last line without a line end.
  const std::string input = "Lot 1\r\nLot 2 ~X41\n\nLot 4, 12345678901234567\nlast line";
  // Both runs feed the same five lines, once from a file and once from standard input. The first
  // keeps ~X41 literally, the second turns it into A.
  const struct {
    std::vector<std::string> args;
    bool fromStdin;
    std::vector<std::string> expected;  // lines 1, 2, 4, 5
  } runs[] = {
      {{"-i", "@in"}, false, {"Lot 1", "Lot 2 ~X41", "Lot 4, 12345678901234567", "last line"}},
      {{"--escapes"}, true, {"Lot 1", "Lot 2 A", "Lot 4, 12345678901234567", "last line"}},
  };
  for (const auto& run : runs) {
    TempDir dir;
    clitest::WriteFile(dir / "in", input);
    std::vector<std::string> args = {"--batch", "-o", dir / "tag.png"};
    for (const std::string& a : run.args) args.push_back(a == "@in" ? dir / "in" : a);
    // The run with -i gets empty standard input, so its lines can only have come from the file.
    const auto r = clitest::RunCli(args, run.fromStdin ? input : "");
    ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
    // Files are numbered by input line and not by picture: the empty third line yields no file but
    // still uses up 003.
    const std::vector<std::string> files = {"tag-001.png", "tag-002.png", "tag-004.png",
                                            "tag-005.png"};
    ASSERT_EQ(Without(dir.Entries(), "in"), files);
    EXPECT_EQ(r.Stderr, "pdf417: wrote 4 files, " + dir / "tag-001.png" + " to " +
                            dir / "tag-005.png" + ", " +
                            std::to_string(TotalBytes(dir, files)) + " bytes\n");
    std::vector<clitest::Scan> scans(files.size());
    clitest::ForEachParallel(files.size(),
                             [&](std::size_t i) { scans[i] = clitest::ScanFile(dir / files[i]); });
    for (std::size_t i = 0; i < files.size(); ++i) {
      EXPECT_TRUE(scans[i].Ok) << files[i] << "\n" << scans[i].Text;
      // No expected value ends in a carriage return, so the CR of a CRLF line end must not reach
      // the symbol.
      EXPECT_EQ(scans[i].Bytes, run.expected[i]) << files[i];
    }
  }
}

TEST(CliSeries, NumbersGetTheDigitsTheHighestNeeds) {
  std::string input;
  for (int line = 1; line <= 1000; ++line) {
    input += 'L';
    input += std::to_string(line);
    input += '\n';
  }
  TempDir dir;
  const auto r = clitest::RunCli({"--batch", "-q", "-o", dir / "n.svg"}, input);
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.Stderr, "");
  const std::vector<std::string> files = dir.Entries();
  ASSERT_EQ(files.size(), 1000u);
  EXPECT_EQ(files.front(), "n-0001.svg");
  EXPECT_EQ(files.back(), "n-1000.svg");
  const clitest::Scan last = clitest::ScanFile(clitest::SvgToPngFile(dir / "n-1000.svg"));
  EXPECT_EQ(last.Bytes, "L1000");
}

TEST(CliSeries, ABatchIsWrittenWholeOrNotAtAll) {
  const struct {
    std::string input;
    int status;
    std::string message;
  } cases[] = {
      {"fits\n" + std::string(2000, 'x') + "\nfits\n", 7,
       "pdf417: line 2: Error: Data count above 928.\n"},
      {"fits\n\n" + std::string((1u << 20) + 1, 'x'), 4,
       "pdf417: line 3: Error: Invalid data to encode.\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    clitest::WriteFile(dir / "tag-001.png", "the user's file");
    const auto r = clitest::RunCli({"--batch", "--col", "1", "-o", dir / "tag.png"}, c.input);
    EXPECT_EQ(r.ExitStatus, c.status);
    EXPECT_EQ(r.Stderr, c.message);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"tag-001.png"});
    EXPECT_EQ(clitest::ReadFile(dir / "tag-001.png"), "the user's file");
  }
}

// The first processor this test may run on, for `taskset -c`.
int FirstProcessor() {
  // Asks for the affinity mask because processor 0 may be closed to this process, and taskset
  // could then not bind to it. The answer is 0 when the mask cannot be read.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) return cpu;
  }
  return 0;
}

TEST(CliSeries, EveryCoreWritesWhatOneCoreWrites) {
  // One time for both runs, as SOURCE_DATE_EPOCH gives it.
  const std::vector<std::string> env = {"PATH=/usr/bin:/bin", "SOURCE_DATE_EPOCH=1700000000"};
  const std::string one = std::to_string(FirstProcessor());
  std::string lines;
  // Multiples of 7919 from 0 to 2367781 give each line its own text, so two files written under
  // each other's numbers would be noticed.
  for (int i = 0; i < 300; ++i) {
    lines += "Item ";
    lines += std::to_string(i * 7919);
    lines += '\n';
  }
  const struct {
    std::vector<std::string> args;
    std::string input;
    const char* note;
  } cases[] = {
      {{"--split", "--col", "12"}, RandomBytes(40000, 5), "a split of 40 KB"},
      {{"--split", "--col", "9"}, [] {
         // The lambda is called on the spot and builds the text once, so both runs get the same
         // c.input. The fixed seed repeats it in later test runs.
         testsupport::Lcg rng(9);
         return testsupport::WorldText(rng, 20000);
       }(),
       "a split of UTF-8 text: ECIs and cuts between characters"},
      {{"--split", "--col", "4", "--angle", "90", "--format", "svg"}, RandomBytes(6000, 6),
       "a split into SVG files"},
      {{"--batch", "--cpdf", "1"}, lines, "a batch of 300 lines"},
  };
  for (const auto& c : cases) {
    // Two folders with the same base name p.png let the name lists be compared directly, and
    // neither run overwrites the other's files.
    TempDir all;
    TempDir single;
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", all / "p.png"});
    const auto parallel = testsupport::RunProcess(PDF417_CLI_BINARY, args, env, c.input);
    ASSERT_EQ(parallel.ExitStatus, 0) << c.note << ": " << parallel.Stderr;
    // taskset -c N starts the program bound to processor N, and threads started by it inherit that
    // binding. Options, input and environment are those of the first run.
    args = {"-c", one, PDF417_CLI_BINARY};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", single / "p.png"});
    const auto serial = testsupport::RunProcess("/usr/bin/taskset", args, env, c.input);
    ASSERT_EQ(serial.ExitStatus, 0) << c.note << ": " << serial.Stderr;

    const std::vector<std::string> files = all.Entries();
    ASSERT_GT(files.size(), 1u) << c.note;
    // Has to hold before the loop, which reads each name from both folders.
    ASSERT_EQ(files, single.Entries()) << c.note;
    for (const std::string& name : files) {
      EXPECT_TRUE(clitest::ReadFile(all / name) == clitest::ReadFile(single / name))
          << c.note << ": " << name;
    }
    // Limited to PNG names because the time is read from the PNG's text entries. 1700000000
    // seconds after 1970 is 14 Nov 2023, 22:13:20 UTC. Without the fixed value, two runs in
    // different seconds could differ in this text and fail the byte comparison.
    if (files.front().ends_with(".png")) {
      const auto png = testsupport::ParsePng(clitest::ReadFile(all / files.front()));
      const auto texts = png.Texts();
      ASSERT_EQ(texts.size(), 5u);
      EXPECT_EQ(texts[3].second, "14 Nov 2023 22:13:20 +0000") << c.note;
    }
  }
}

TEST(CliSeries, ABadSourceDateEpochIsAUsageError) {
  // The values are empty, followed by a letter, negative, and the first second of the year 10000,
  // just past the range that the message names. An empty value counts as set and wrong, not as
  // absent.
  for (const char* value : {"", "12x", "-1", "253402300800"}) {
    const auto r = testsupport::RunProcess(PDF417_CLI_BINARY, {"-d", "x", "-o", "-"},
                                           {std::string("SOURCE_DATE_EPOCH=") + value}, "");
    EXPECT_EQ(r.ExitStatus, 64) << value;
    EXPECT_EQ(r.Stderr, "pdf417: SOURCE_DATE_EPOCH wants seconds since 1970 (up to the year "
                        "9999), not '" + std::string(value) + "'\nTry 'pdf417 --help' for more "
                        "information.\n");
  }
}

TEST(CliSeries, ProgressShowsOnATerminalOnly) {
  TempDir dir;
  clitest::WriteFile(dir / "in.bin", RandomBytes(30000, 8));
  // Three runs below use this list and write the same files again, so the expected summary is
  // worked out only once, after the first.
  const std::vector<std::string> split = {"-i", dir / "in.bin", "--split", "-o", dir / "s.png"};
  // No delay, so that even this short run shows its progress.
  const std::vector<std::string> now = {"PATH=/usr/bin:/bin", "PDF417_PROGRESS_AFTER_MS=0"};

  const clitest::TerminalRun shown = clitest::RunOnTerminal(split, now);
  ASSERT_TRUE(shown.Started);
  ASSERT_EQ(shown.ExitStatus, 0) << shown.Terminal;
  const std::vector<std::string> files = Without(dir.Entries(), "in.bin");
  const std::string summary = "pdf417: wrote " + std::to_string(files.size()) + " files, " +
                              dir / files.front() + " to " + dir / files.back() + ", " +
                              std::to_string(TotalBytes(dir, files)) + " bytes\n";
  const std::string& t = shown.Terminal;
  // rfind with position 0 can match at the start only, so the first thing drawn must be the
  // planning line at 0 bytes.
  EXPECT_EQ(t.rfind("\rpdf417: planning, 0 of 30000 bytes", 0), 0u) << t;
  EXPECT_NE(t.find("\rpdf417: writing, "), std::string::npos) << t;
  // The line is wiped before the summary, which stands alone on its line.
  ASSERT_GT(t.size(), summary.size());
  EXPECT_EQ(t.substr(t.size() - summary.size()), summary);
  const std::string before = t.substr(0, t.size() - summary.size());
  // Progress redraws a single line with carriage returns. A line feed ahead of the summary would
  // mean that it had left lines behind.
  EXPECT_EQ(before.find('\n'), std::string::npos) << before;
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(before.back(), '\r');
  // Starts at size - 2 to skip the final carriage return and find the one before it. For "\rab\r
  // \r", 7 characters long, wipe is 3 and the text between is substr(4, 2), two blanks.
  const std::size_t wipe = before.find_last_of('\r', before.size() - 2);
  EXPECT_EQ(before.substr(wipe + 1, before.size() - wipe - 2).find_first_not_of(' '),
            std::string::npos)
      << "the last line drawn is blanks";

  // Not a terminal: no progress, whatever the delay.
  const auto piped = testsupport::RunProcess(PDF417_CLI_BINARY, split, now, "");
  ASSERT_EQ(piped.ExitStatus, 0);
  // Exact equality leaves no room for progress text, although the delay is still set to 0.
  EXPECT_EQ(piped.Stderr, summary);

  // --silent: nothing at all.
  std::vector<std::string> silent = split;
  silent.push_back("-q");
  const clitest::TerminalRun quiet = clitest::RunOnTerminal(silent, now);
  EXPECT_EQ(quiet.ExitStatus, 0);
  EXPECT_EQ(quiet.Terminal, "");

  // A run shorter than the usual delay shows only its summary.
  const clitest::TerminalRun brief =
      clitest::RunOnTerminal({"-d", "Hello", "-o", dir / "h.png"}, {"PATH=/usr/bin:/bin"});
  EXPECT_EQ(brief.ExitStatus, 0);
  // A single file is named without a count or range. The environment of this run sets no delay, so
  // the program's own default applies.
  EXPECT_EQ(brief.Terminal, "pdf417: wrote " + dir / "h.png" + ", " +
                                std::to_string(clitest::ReadFile(dir / "h.png").size()) +
                                " bytes\n");
}

TEST(CliSeries, EveryRunEndsWithASummaryUnlessSilent) {
  const struct {
    std::vector<std::string> args;  // "@" is the folder
    std::string input;
    // "@" likewise; N the bytes of the files written, C their count, L the last
    std::string summary;
    const char* note;
  } cases[] = {
      {{"-d", "Hi", "-o", "@/h.png"}, "", "pdf417: wrote @/h.png, N bytes\n", "one file"},
      {{"-d", "Hi", "-o", "@/h.png", "--silent"}, "", "", "--silent"},
      {{"--batch", "-o", "@/b.png"}, "", "pdf417: wrote 0 files, 0 bytes\n", "a batch of nothing"},
      {{"--batch", "-o", "@/b.png"}, "one\n", "pdf417: wrote @/b-001.png, N bytes\n",
       "a batch of one"},
      {{"--split", "-o", "@/s.png"}, RandomBytes(3000, 9),
       "pdf417: wrote C files, @/s-001.png to L, N bytes\n", "a split"},
      {{"--split", "-q", "-o", "@/s.png"}, RandomBytes(3000, 9), "", "a silent split"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::vector<std::string> args;
    // Replaces '@' as the first character only. For an empty argument a[0] is a NUL, so the
    // argument passes unchanged.
    for (const std::string& a : c.args) args.push_back(a[0] == '@' ? dir.Path() + a.substr(1) : a);
    const auto r = clitest::RunCli(args, c.input);
    ASSERT_EQ(r.ExitStatus, 0) << c.note << ": " << r.Stderr;
    // The folder starts empty and the input comes on standard input, so its entries are the output
    // files and need no filter.
    const std::vector<std::string> files = dir.Entries();
    std::string expected;
    // Expands the summary one character at a time and does not scan inserted text again, so
    // capitals in the folder's path do no harm. The summary text itself cannot use N, C or L as
    // plain letters.
    for (char ch : c.summary) {
      if (ch == '@') {
        expected += dir.Path();
      } else if (ch == 'N') {
        expected += std::to_string(TotalBytes(dir, files));
      } else if (ch == 'C') {
        expected += std::to_string(files.size());
      } else if (ch == 'L') {
        // Needs at least one file, since back() on an empty list is undefined. The batch of
        // nothing has no L in its summary.
        expected += dir / files.back();
      } else {
        expected += ch;
      }
    }
    EXPECT_EQ(r.Stderr, expected) << c.note;
  }
}

}  // namespace
