// What the program writes must scan: every PNG, and every SVG once an
// independent renderer has turned it into pixels, is read by ZXingReader back
// to exactly the data; Macro symbols report their index, count and file ID;
// split files read back and joined in index order give the input file.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "cli_run.h"
#include "parallel.h"
#include "support/hex.h"

namespace {

using clitest::TempDir;

// Runs the program on many inputs, scans each picture with an external reader and compares the
// reported bytes with the expected ones. The table from Cases() is run once for PNG and once for
// SVG, which is rendered to pixels first; parallel workers fill one Outcome per row, and the
// checks follow when all have finished. The split tests start from a single input instead: they
// count the files written, scan them and join the bytes in segment order to compare them with that
// input.
struct ScanCase {
  std::vector<std::string> args;  // "@in" is replaced by the path of the input file
  std::string input;              // the input file's bytes, also given on stdin
  std::string expected;           // the bytes the reader must report
  std::string structured;         // "symbol i of N (parity/id: 'ID')", or empty for none
  const char* note;
};

// The counter is an int, because a byte-sized one would wrap before it reached 256 and the loop
// would not end. The string begins with a NUL, so its length must travel with it.
std::string AllBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

// The C++ standard fixes this generator's sequence, so equal arguments give equal bytes in each
// call. Cases() relies on that when it builds a row's input and expected value by two separate
// calls. The low 8 bits of each 32-bit number are used.
std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& ch : s) ch = static_cast<char>(gen() & 0xFF);
  return s;
}

// In the row of escapes, ~X00~X01~XFE~XFF becomes four bytes, ~~ one tilde and ~N a line feed, 21
// bytes in all; the length is given because the string starts with a NUL. An empty structured
// field demands that the reader report no sequence. That is the point of the --split row, whose
// 300 bytes fit one symbol and must not become a Macro segment.
std::vector<ScanCase> Cases() {
  const std::string all = AllBytes();
  return {
      {{"--data", "Hello, world"}, "", "Hello, world", "", "text"},
      {{"--data", "12345678901234567890123456789012345678901234567890", "--cmode", "2"}, "",
       "12345678901234567890123456789012345678901234567890", "", "numeric mode"},
      {{"--data", "~X00~X01~XFE~XFF tilde ~~ and~Nline"}, "",
       std::string("\x00\x01\xFE\xFF tilde ~ and\nline", 21), "", "escapes in --data"},
      {{"--data-file", "@in"}, all, all, "", "every byte from a file, taken literally"},
      {{"--data-file", "@in", "--cmode", "3", "--col", "8"}, all, all, "", "byte mode"},
      {{"--data-file", "@in"}, "a~X41~~b~", "a~X41~~b~", "", "tildes in a file stay tildes"},
      {{"--data-file", "@in", "--escapes"}, "a~X41~~b~", "aA~b~", "", "--escapes interprets them"},
      {{}, "piped ~X41 in", "piped ~X41 in", "", "standard input, literally"},
      {{"--data-file", "-", "--escapes"}, "piped ~X41 in", "piped A in", "", "- is standard input"},
      {{"--data", "Angle 90", "--angle", "90"}, "", "Angle 90", "", "turned a quarter"},
      {{"--data", "Angle 180", "--angle", "180", "--alignh", "0"}, "", "Angle 180", "", "upside down"},
      {{"--data", "Angle 270", "--angle", "270", "--xdim", "3"}, "", "Angle 270", "", "turned back"},
      {{"--data", "Compact symbol", "--cpdf", "1"}, "", "Compact symbol", "", "compact"},
      {{"--data", "No quiet zones", "--quiet", "0"}, "", "No quiet zones", "", "no quiet zones"},
      // (ZXingReader 1.4 also prints a "merged" copy of a complete sequence
      // found in one file, so the Macro cases here are never 1 of 1.)
      {{"--data", "Compact segment", "--cpdf", "1", "--segment-index", "2", "--segment-count",
        "2"},
       "", "Compact segment", "symbol 2 of 2 (parity/id: '001')", "compact last segment"},
      {{"--data", "EC zero", "--ecl", "0"}, "", "EC zero", "", "lowest EC level"},
      {{"--data", "EC eight", "--ecl", "8", "--col", "10"}, "", "EC eight", "", "highest EC level"},
      {{"--data", "Coloured", "--bcolor", "ffff80", "--fcolor", "000060"}, "", "Coloured", "",
       "colours"},
      {{"--data", "Fixed picture", "--width", "400", "--height", "200", "--alignv", "2"}, "",
       "Fixed picture", "", "given picture size"},
      {{"--data", "Tall rows", "--y2x", "6.5", "--row", "6", "--col", "0"}, "", "Tall rows", "",
       "rows given, columns chosen"},
      {{"--data", "Segment two", "--segment-index", "2", "--segment-count", "3", "--file-id",
        "#123456"},
       "", "Segment two", "symbol 2 of 3 (parity/id: '123456')", "Macro segment"},
      {{"--data", "Last", "--segment-index", "4", "--segment-count", "4", "--file-name",
        "report.pdf", "--sender", "Stores", "--addressee", "Office", "--time-stamp", "1700000000",
        "--file-size", "1234", "--checksum", "4321"},
       "", "Last", "symbol 4 of 4 (parity/id: '001')", "Macro with every optional field"},
      {{"--data", "Default macro", "--file-name", "a.txt"}, "", "Default macro",
       "symbol 1 of 2 (parity/id: '001')", "one Macro field: the object's defaults"},
      {{"--data-file", "@in", "--split", "--col", "6"}, RandomBytes(300, 7), RandomBytes(300, 7), "",
       "--split of data that fits: one plain symbol"},
  };
}

// Filled by a worker and judged later. A picture that was not scanned keeps its default Scan with
// Ok false, so the row fails in the scan checks as well as through run.
struct Outcome {
  std::string run;  // what went wrong before the scan, if anything
  clitest::Scan png;
  clitest::Scan svg;
};

TEST(CliRoundTrip, PngAndSvgScanBackToTheData) {
  const std::vector<ScanCase> cases = Cases();
  // Sized before the workers start, so each writes to its own element and no lock or reallocation
  // is needed.
  std::vector<Outcome> outcomes(cases.size());
  clitest::ForEachParallel(cases.size(), [&](std::size_t i) {
    const ScanCase& c = cases[i];
    TempDir dir;
    // Each row gets this file and the same bytes on standard input, so the arguments alone decide
    // which source is read.
    clitest::WriteFile(dir / "in", c.input);
    for (const char* format : {"png", "svg"}) {
      std::vector<std::string> args;
      // "@in" must be the whole argument; it is not replaced inside a longer one.
      for (const std::string& a : c.args) args.push_back(a == "@in" ? dir / "in" : a);
      // No row passes --format, so the extension of the output file selects PNG or SVG.
      const std::string out = dir / (std::string("out.") + format);
      args.insert(args.end(), {"-o", out});
      const auto r = clitest::RunCli(args, c.input);
      if (r.ExitStatus != 0) {
        // Appended and not assigned, since both formats report into the same text and either may
        // fail.
        outcomes[i].run += std::string(format) + ": status " + std::to_string(r.ExitStatus) + " " +
                           r.Stderr;
        continue;
      }
      if (std::string(format) == "png") {
        outcomes[i].png = clitest::ScanFile(out);
      } else {
        // The rendered picture is named out.svg.png, so it does not overwrite out.png from the
        // first pass.
        const std::string rendered = clitest::SvgToPngFile(out);
        if (rendered.empty()) outcomes[i].run += "svg: rsvg-convert failed ";
        outcomes[i].svg = clitest::ScanFile(rendered);
      }
    }
  });
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const ScanCase& c = cases[i];
    const Outcome& o = outcomes[i];
    EXPECT_EQ(o.run, "") << c.note;
    for (const clitest::Scan* scan : {&o.png, &o.svg}) {
      const char* which = scan == &o.png ? "png" : "svg";
      EXPECT_TRUE(scan->Ok) << c.note << " (" << which << ")\n" << scan->Text;
      EXPECT_EQ(scan->Bytes, c.expected) << c.note << " (" << which << ")";
      // Two empty strings mean a plain symbol; a Macro symbol must match in index, count and ID.
      EXPECT_EQ(clitest::StructuredAppend(*scan), c.structured) << c.note << " (" << which << ")";
    }
  }
}

// One split run: args are added to a common command line, and format serves as the extension of
// the output name.
struct SplitCase {
  std::size_t bytes;
  std::vector<std::string> args;
  const char* format;
  const char* note;
};

TEST(CliRoundTrip, SplitSegmentsJoinBackToTheFile) {
  const SplitCase cases[] = {
      {3000, {}, "png", "3 KB at the default 3 columns"},
      {3000, {"--col", "5", "--angle", "90"}, "svg", "3 KB as SVG, turned"},
      {20000, {"--col", "12", "--file-id", "#042042"}, "png", "20 KB, own file ID"},
      {6000, {"--col", "30", "--ecl", "3"}, "png", "30 columns: pieces stop at 30 rows"},
  };
  for (const SplitCase& c : cases) {
    TempDir dir;
    // The size doubles as the seed, so the two cases of 3000 bytes carry the same data and differ
    // only in options and format.
    const std::string data = RandomBytes(c.bytes, static_cast<unsigned>(c.bytes));
    clitest::WriteFile(dir / "in.bin", data);
    std::vector<std::string> args = {"--data-file", dir / "in.bin", "--split", "-o",
                                     dir / (std::string("part.") + c.format)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = clitest::RunCli(args);
    ASSERT_EQ(r.ExitStatus, 0) << c.note << ": " << r.Stderr;

    std::vector<std::string> files;
    // The list must be taken before the scans below, because rendering an SVG puts a further PNG
    // into this folder.
    for (const std::string& name : dir.Entries()) {
      if (name != "in.bin") files.push_back(name);
    }
    // A single file would mean that nothing was split, and joining it would prove nothing about
    // segments.
    ASSERT_GT(files.size(), 1u) << c.note;
    const std::size_t count = files.size();
    std::vector<clitest::Scan> scans(count);
    clitest::ForEachParallel(count, [&](std::size_t i) {
      char name[32];
      // Names are built from the count and not taken from the list, so a gap in the numbering
      // shows as a failed scan. Index 0 gives part-001.png; the three digits match the program's
      // names up to 999 segments.
      std::snprintf(name, sizeof name, "part-%03zu.%s", i + 1, c.format);
      std::string path = dir / name;
      if (std::string(c.format) == "svg") path = clitest::SvgToPngFile(path);
      scans[i] = clitest::ScanFile(path);
    });

    std::string joined;
    std::string id;
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_TRUE(scans[i].Ok) << c.note << ": segment " << i + 1 << "\n" << scans[i].Text;
      joined += scans[i].Bytes;
      const std::string sa = clitest::StructuredAppend(scans[i]);
      // With i = 1 and 9 files this is "symbol 2 of 9 (parity/id: '". The rest of the reader's
      // line, the ID with its closing quote and bracket, becomes thisId.
      const std::string prefix =
          "symbol " + std::to_string(i + 1) + " of " + std::to_string(count) + " (parity/id: '";
      ASSERT_EQ(sa.compare(0, prefix.size(), prefix), 0) << c.note << ": " << sa;
      const std::string thisId = sa.substr(prefix.size());
      if (i == 0) id = thisId;
      EXPECT_EQ(thisId, id) << c.note << ": one file ID for all segments";
    }
    EXPECT_EQ(joined.size(), data.size()) << c.note;
    // EXPECT_TRUE keeps a failure from printing thousands of binary bytes; the sizes are compared
    // separately to give a readable hint.
    EXPECT_TRUE(joined == data) << c.note;
    // Compares pointers: c refers to the array element itself, so this holds for the third case,
    // the one that passes #042042. The leading zero must survive, and the expected text ends with
    // quote and bracket because only the prefix was cut off.
    if (c.note == cases[2].note) {
      EXPECT_EQ(id, "042042')");
    }
  }
}

TEST(CliRoundTrip, SplitKeepsEscapesWhole) {
  // 1200 bytes written as ~Xhh escapes: no segment may cut one in two.
  const std::string data = RandomBytes(1200, 99);
  const std::string text = testsupport::TildeHexAll(data);
  TempDir dir;
  const auto r = clitest::RunCli({"--data", text, "--split", "-o", dir / "esc.png"});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  // The data came as an argument, so the folder holds the segments alone, and their sorted names
  // give the segment order.
  const std::vector<std::string> files = dir.Entries();
  ASSERT_GT(files.size(), 1u);
  std::string joined;
  for (const std::string& name : files) joined += clitest::ScanFile(dir / name).Bytes;
  // An escape cut between ~X and its digits would change or lose bytes on either side, which the
  // comparison with the original data reveals.
  EXPECT_TRUE(joined == data);
}

}  // namespace
