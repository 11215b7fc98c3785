// Text as people type it: the ECI the program marks the data with, as
// ZXingReader reads it back (the text, and the ECIs the symbol carries); the
// names --eci takes, each read back in its own character set (made with
// iconv); splits of UTF-8 text whose segments each read alone as whole
// characters under the ECI; what --explain counts.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/eci_choice.h"
#include "cli_run.h"
#include "parallel.h"
#include "pdf417/character_sets.h"
#include "support/hex.h"
#include "support/lcg.h"

namespace {

using clitest::TempDir;

// Runs the command line program on text and bytes, then feeds the pictures it writes to
// ZXingReader and compares bytes, text and ECIs with what went in. Read cuts the reader's output
// into blocks and ParseReport turns each into a Report, which the round-trip tests check. The slow
// tests fill one result slot per case in parallel and assert afterwards in order. iconv supplies
// the expected bytes, so they do not depend on the program's own tables. Other tests check the
// parsing of --eci values, the table in the docs, the --explain line and the notes on standard
// error.
constexpr char kIconv[] = "/usr/bin/iconv";

// Searched for whole, line end included, so a change to the program's wording must be made here as
// well.
const char kNote[] =
    "pdf417: the data is UTF-8 text: marked with ECI 26 so that readers show it right (--eci "
    "none leaves it unmarked)\n";

// One ZXingReader report: its text and the bytes, and the ECIs that its
// "BytesECI" line shows ("\000026" where an ECI stands; a backslash of the
// data itself is doubled there).
struct Report {
  // Stays false unless the block names the PDF417 format, so a default Report stands for a failed
  // read.
  bool Ok = false;
  // The block as printed: tests look here for phrases that have no field of their own, such as
  // "HasECI:     true", and show it when a check fails.
  std::string Raw;
  std::string Text;
  std::string Bytes;
  std::vector<std::uint32_t> Ecis;
};

// Decodes the hex pairs that follow `key` on its own line, so "47 72" gives "Gr". The leading line
// feed ties the key to the start of a line. A missing key gives an empty string, the same as a
// line without bytes.
std::string HexLine(const std::string& block, const std::string& key) {
  const std::size_t at = block.find("\n" + key);
  if (at == std::string::npos) return {};
  const std::size_t start = at + 1 + key.size();
  const std::size_t end = block.find('\n', start);
  std::string bytes;
  const std::string hex = block.substr(start, end - start);
  // The step depends on what stands at i: one for a blank, two for a pair. The bound i + 1 keeps a
  // lone last digit from being read as a pair.
  for (std::size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    i += 2;
  }
  return bytes;
}

// `block`: one result, from its "Text:" line on.
Report ParseReport(const std::string& block) {
  Report r;
  r.Raw = block;
  r.Ok = block.find("Format:     PDF417") != std::string::npos;
  // The text is cut out between its opening quote and the quote right before the "Bytes:" line, so
  // quotes and line feeds inside the text survive. If either end is missing, Text stays empty.
  const std::string head = "Text:       \"";
  const std::size_t end = block.find("\"\nBytes:");
  if (block.rfind(head, 0) == 0 && end != std::string::npos)
    r.Text = block.substr(head.size(), end - head.size());
  r.Bytes = HexLine(block, "Bytes:      ");
  const std::string eci = HexLine(block, "BytesECI:   ");
  // Walks the decoded bytes for ECI marks. For "\000026" followed by data, the six digits after
  // the backslash give 26, i += 6 lands on the last digit and the loop steps past it.
  for (std::size_t i = 0; i < eci.size(); ++i) {
    if (eci[i] != '\\') continue;
    // A doubled backslash is one backslash of the data. Skipping the second keeps it from being
    // taken for the start of an ECI.
    if (i + 1 < eci.size() && eci[i + 1] == '\\') {
      ++i;
    } else if (i + 6 < eci.size()) {
      r.Ecis.push_back(static_cast<std::uint32_t>(std::stoul(eci.substr(i + 1, 6))));
      i += 6;
    }
  }
  return r;
}

// Every result of one reader run over `paths`, in order (the merged result
// of a complete Macro sequence comes last).
std::vector<Report> Read(const std::vector<std::string>& paths) {
  // The exit status is not looked at: a run without results gives an empty list, which the callers
  // catch by the number of reports.
  const auto r = testsupport::RunProcess(clitest::kReader, paths, {}, "");
  std::vector<Report> reports;
  const std::string& out = r.Stdout;
  for (std::size_t at = out.find("Text:"); at != std::string::npos;) {
    // The first block is found by "Text:" alone because it may open the output; later ones must
    // start a line. The block keeps its closing line feed, and the next search starts just after
    // it.
    const std::size_t next = out.find("\nText:", at + 1);
    reports.push_back(ParseReport(out.substr(at, next == std::string::npos ? next : next - at + 1)));
    at = next == std::string::npos ? next : next + 1;
  }
  return reports;
}

// Anything but exactly one result gives a default Report, whose Ok is false. A picture that cannot
// be read and one read twice therefore both fail the caller's check.
Report ReadOne(const std::string& path) {
  std::vector<Report> reports = Read({path});
  return reports.size() == 1 ? reports.front() : Report{};
}

// Returns an empty string when iconv fails, for example on a character ISO-8859-1 does not have,
// so callers should check the result before using it.
std::string Latin1(const std::string& utf8) {
  const auto r = testsupport::RunProcess(kIconv, {"-f", "UTF-8", "-t", "ISO-8859-1"}, {}, utf8);
  return r.ExitStatus == 0 ? r.Stdout : std::string();
}

struct EciCase {
  std::vector<std::string> args;  // "@in": the path of a file holding `file`
  std::string file;
  std::string bytes;                 // what the reader must report
  std::string text;                  // and as text, when given
  std::vector<std::uint32_t> ecis;   // the ECIs the symbol carries
  bool note;                         // the one line about the UTF-8 mark
  std::string seen;                  // more that the report must hold
  const char* what;
};

TEST(CliText, EciOfEachKindReadsBack) {
  const std::string latin1 = Latin1("Grüße");
  // Stops here if iconv failed, since the cases below are built from this value. The literal is in
  // two pieces because a hex escape takes in every hex digit that follows, and "\xDFe" would
  // swallow the e.
  ASSERT_EQ(latin1, "Gr\xFC\xDF" "e");
  // An empty `text` leaves the reader's text unchecked, as it has no ECI to go by or the case is
  // about the bytes. In "caf~XC3~XA9" the two escapes form the single character é, so the symbol
  // holds five bytes and gets ECI 26.
  const EciCase cases[] = {
      {{"-d", "Привет, 日本語 €"}, "", "Привет, 日本語 €", "Привет, 日本語 €", {26}, true, "",
       "auto: UTF-8 beyond ASCII gets ECI 26"},
      {{"-d", "Hello, world"}, "", "Hello, world", "Hello, world", {}, false, "",
       "auto: ASCII needs none"},
      {{"-i", "@in"}, latin1, latin1, "", {}, false, "", "auto: bytes that are not UTF-8 get none"},
      {{"--eci", "none", "-d", "Привет"}, "", "Привет", "", {}, false, "",
       "none: the bytes as they are"},
      {{"--eci", "3", "-i", "@in"}, latin1, latin1, "Grüße", {3}, false, "", "a number"},
      {{"--eci", "000026", "-d", "ASCII too"}, "", "ASCII too", "ASCII too", {26}, false, "",
       "a number of six digits, even for ASCII"},
      {{"-d", "~7000026Привет"}, "", "Привет", "Привет", {26}, false, "",
       "the data's own ECI: no second one"},
      // (The reader shows the bytes before the first ECI under its default, 3.)
      {{"-d", "abc~7000026Привет"}, "", "abcПривет", "abcПривет", {3, 26}, false, "",
       "the data's own ECI further on: none added"},
      {{"-d", "~3Привет"}, "", "Привет", "Привет", {26}, true, "Reader Initialisation",
       "reader initialisation stays first, the ECI after it"},
      {{"-i", "@in"}, "a~b~3 ü", "a~b~3 ü", "a~b~3 ü", {26}, true, "",
       "a file taken literally, tildes and all"},
      {{"--escapes", "-i", "@in"}, "~3Ol~XC3~XA1", "Olá", "Olá", {26}, true,
       "Reader Initialisation", "--escapes: the bytes the escapes give are judged"},
      {{"-d", "caf~XC3~XA9"}, "", "café", "café", {26}, true, "", "escapes of -d likewise"},
      {{"-d", "Привет", "--segment-index", "2", "--segment-count", "3"}, "", "Привет", "Привет",
       {26}, true, "Structured Append: symbol 2 of 3", "a Macro segment"},
  };
  // Sized before the parallel part so that each case writes only to its own index. No lock is
  // needed, and no element moves while others are being written.
  std::vector<testsupport::ProcessResult> runs(std::size(cases));
  std::vector<Report> reports(std::size(cases));
  clitest::ForEachParallel(std::size(cases), [&](std::size_t i) {
    // A directory for each case, as they all use the names "in" and "out.png" and may run at the
    // same time.
    TempDir dir;
    clitest::WriteFile(dir / "in", cases[i].file);
    std::vector<std::string> args;
    for (const std::string& a : cases[i].args) args.push_back(a == "@in" ? dir / "in" : a);
    args.insert(args.end(), {"-o", dir / "out.png"});
    runs[i] = clitest::RunCli(args);
    reports[i] = ReadOne(dir / "out.png");
  });
  // Checks run here rather than in the lambda: an ASSERT there would leave only the lambda, and
  // messages could come in any order. Here the first failed run ends the test.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const EciCase& c = cases[i];
    ASSERT_EQ(runs[i].ExitStatus, 0) << c.what << ": " << runs[i].Stderr;
    const Report& r = reports[i];
    EXPECT_TRUE(r.Ok) << c.what << "\n" << r.Raw;
    EXPECT_EQ(r.Bytes, c.bytes) << c.what;
    if (!c.text.empty()) {
      EXPECT_EQ(r.Text, c.text) << c.what;
    }
    EXPECT_EQ(r.Ecis, c.ecis) << c.what << "\n" << r.Raw;
    // Compares two truths, so it fails both when the reader misses an expected ECI and when it
    // reports one that should not be there.
    EXPECT_EQ(r.Raw.find("HasECI:     true") != std::string::npos, !c.ecis.empty()) << c.what;
    if (!c.seen.empty()) {
      EXPECT_NE(r.Raw.find(c.seen), std::string::npos) << c.what << "\n" << r.Raw;
    }
    // The note must be absent where `note` is false, for instance when --eci or the data itself
    // has already settled the ECI.
    EXPECT_EQ(runs[i].Stderr.find(kNote) != std::string::npos, c.note)
        << c.what << ": " << runs[i].Stderr;
  }
}

// A text in each character set the program names; every set must have one.
const std::map<std::string, std::string>& Samples() {
  // Keyed by the first name of each set in pdf417::CharacterSets(), which is also the name handed
  // to iconv. A new set there needs an entry here, with text that iconv can convert without loss.
  static const std::map<std::string, std::string> samples = {
      {"cp437", "Grüße ½ ░"},      {"iso-8859-1", "Grüße, señor"}, {"iso-8859-2", "Zażółć gęślą"},
      {"iso-8859-3", "Ħamrun ġ"},  {"iso-8859-4", "Ūdens ķēde"},   {"iso-8859-5", "Привет"},
      {"iso-8859-6", "مرحبا"},     {"iso-8859-7", "Γειά σου"},     {"iso-8859-8", "שלום"},
      {"iso-8859-9", "Türkçe ğış"}, {"iso-8859-10", "Íslenska ð þ"}, {"iso-8859-11", "สวัสดี"},
      {"iso-8859-13", "Ąžuolas ų"}, {"iso-8859-14", "Ŵ ŷ ẁ"},       {"iso-8859-15", "€ œ"},
      {"iso-8859-16", "Știință"},  {"shift_jis", "日本語 ｶﾀｶﾅ"},  {"windows-1250", "Zażółć"},
      {"windows-1251", "Привет"},  {"windows-1252", "“Grüße” €"}, {"windows-1256", "مرحبا"},
      {"utf-8", "Привет 😀"},      {"us-ascii", "plain"},          {"big5", "中文繁體"},
      {"gb2312", "中文简体"},      {"euc-kr", "한국어"},
  };
  return samples;
}

std::string Upper(std::string s) {
  // The cast to unsigned char matters: toupper is undefined for a negative value, which a plain
  // char above 0x7F can be.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Makes one case for each name of each set, plus the last name in capitals. Every case converts
// the sample with iconv, encodes those bytes under that name and expects the reader to give the
// original UTF-8 text back.
TEST(CliText, EveryNameReadsBackInItsCharacterSet) {
  struct NameCase {
    std::string name;     // as given to --eci
    std::string charset;  // the first name, as iconv knows it
    std::uint32_t eci;
    std::string sample;
  };
  std::vector<NameCase> cases;
  for (const pdf417::CharacterSet& set : pdf417::CharacterSets()) {
    const std::string first(set.Names.front());
    // Must come before the calls to at() below, which would throw for a set without a sample.
    ASSERT_EQ(Samples().count(first), 1u) << "no sample for " << first;
    for (std::string_view name : set.Names)
      cases.push_back({std::string(name), first, set.Eci, Samples().at(first)});
    // Names are taken in any case.
    cases.push_back({Upper(std::string(set.Names.back())), first, set.Eci, Samples().at(first)});
  }
  // One message per case, empty when it passed. The workers write only to their own slot, and the
  // loop at the end turns the messages into test results.
  std::vector<std::string> failures(cases.size());
  clitest::ForEachParallel(cases.size(), [&](std::size_t i) {
    const NameCase& c = cases[i];
    TempDir dir;
    const auto bytes = testsupport::RunProcess(kIconv, {"-f", "UTF-8", "-t", c.charset}, {}, c.sample);
    // A set that iconv lacks counts as a failure, not as a skipped case.
    if (bytes.ExitStatus != 0) {
      failures[i] = "iconv does not know " + c.charset;
      return;
    }
    clitest::WriteFile(dir / "in", bytes.Stdout);
    const auto run = clitest::RunCli({"--eci", c.name, "-i", dir / "in", "-o", dir / "out.png"});
    if (run.ExitStatus != 0) {
      failures[i] = "status " + std::to_string(run.ExitStatus) + ": " + run.Stderr;
      return;
    }
    const Report r = ReadOne(dir / "out.png");
    // Needs exactly one ECI, the set's own. This holds for us-ascii too: a set named outright is
    // marked even where automatic choice would add nothing.
    if (!r.Ok || r.Text != c.sample || r.Bytes != bytes.Stdout ||
        r.Ecis != std::vector<std::uint32_t>{c.eci})
      failures[i] = "read back as '" + r.Text + "'\n" + r.Raw;
  });
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(failures[i], "") << "--eci " << cases[i].name;
}

TEST(CliText, EciValuesTakenAndRefused) {
  using Kind = cli::EciChoice::Kind;
  const struct {
    const char* value;
    // The values tried sit on the edges: 811799 is the last number taken and 811800 the first
    // refused. Leading zeros are fine, so "000003" is 3, but a sign or a trailing blank is not.
    std::optional<Kind> kind;  // none: refused
    std::uint32_t number;
  } cases[] = {
      {"auto", Kind::Auto, 0},   {"NONE", Kind::None, 0},     {"0", Kind::Given, 0},
      {"26", Kind::Given, 26},   {"000003", Kind::Given, 3},  {"811799", Kind::Given, 811799},
      {"UTF8", Kind::Given, 26}, {"utf_8", Kind::Given, 26},  {"Latin1", Kind::Given, 3},
      {"ISO8859-1", Kind::Given, 3}, {"Shift-JIS", Kind::Given, 20}, {"sjis", Kind::Given, 20},
      {"", std::nullopt, 0},     {"811800", std::nullopt, 0}, {"1234567", std::nullopt, 0},
      {"-1", std::nullopt, 0},   {"+3", std::nullopt, 0},     {"utf-9", std::nullopt, 0},
      {"utf-8 ", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    const std::optional<cli::EciChoice> got = cli::ParseEciChoice(c.value);
    // Ends the test on a mismatch, so past the next line both `got` and `c.kind` hold a value and
    // can be dereferenced.
    ASSERT_EQ(got.has_value(), c.kind.has_value()) << "'" << c.value << "'";
    if (!got) continue;
    EXPECT_EQ(got->Mode, *c.kind) << c.value;
    // For Auto and None the 0 in the table is only a filler, so Number is compared for Given
    // alone.
    if (got->Mode == Kind::Given) {
      EXPECT_EQ(got->Number, c.number) << c.value;
    }
  }
  // A number the symbol cannot carry is a usage error, not an ECI dropped.
  const auto r = clitest::RunCli({"--eci", "900000", "-d", "x", "-o", "-"});
  EXPECT_EQ(r.ExitStatus, 64);
  // rfind with position 0 is a test for a prefix; the rest of the message is left open.
  EXPECT_EQ(r.Stderr.rfind("pdf417: --eci wants auto, none, a number 0..811799 or a character set", 0), 0u)
      << r.Stderr;
}

// The docs' table of character sets lists the program's, in its order:
// "<tr><td>ECI</td><td><code>~7nnnnnn</code></td><td><code>name</code>, ...</td>...".
TEST(CliText, DocsListTheCharacterSetsAsTheProgramHasThem) {
  const std::string page = clitest::ReadFile(std::string(PDF417_SOURCE_DIR) + "/www/docs/text.html");
  const std::size_t table = page.find("<table id=\"character-sets\">");
  ASSERT_NE(table, std::string::npos);
  // The second argument is a length, hence the subtraction. Cutting at "</table>" keeps rows of
  // later tables on the page out of the comparison.
  const std::string rows = page.substr(table, page.find("</table>", table) - table);
  std::vector<std::string> listed;
  // Only rows that open with "<tr><td>" count, so a header row made of <th> cells is passed over.
  // The markup must keep the two tags together without a blank.
  for (std::size_t at = rows.find("<tr><td>"); at != std::string::npos;
       at = rows.find("<tr><td>", at + 1)) {
    const std::string row = rows.substr(at, rows.find("</tr>", at) - at);
    std::vector<std::string> cells;
    // The 4 is the length of "<td>": the cell starts that far after the tag, and its length is
    // shortened by the same amount.
    for (std::size_t td = row.find("<td>"); td != std::string::npos; td = row.find("<td>", td + 1))
      cells.push_back(row.substr(td + 4, row.find("</td>", td) - td - 4));
    // Guards cells[0] to cells[2] below. Further cells in a row are not compared.
    ASSERT_GE(cells.size(), 3u) << row;
    listed.push_back(cells[0] + " " + cells[1] + " " + cells[2]);
  }
  std::vector<std::string> expected;
  for (const pdf417::CharacterSet& set : pdf417::CharacterSets()) {
    // The number is padded to six digits for the escape: 26 has two, so four zeros go in front and
    // give ~7000026. The padding relies on numbers of at most six digits, as a longer one would
    // make the unsigned subtraction wrap.
    std::string digits = std::to_string(set.Eci);
    std::string names;
    for (std::string_view name : set.Names)
      names += (names.empty() ? "" : ", ") + ("<code>" + std::string(name) + "</code>");
    expected.push_back(digits + " <code>~7" + std::string(6 - digits.size(), '0') + digits +
                       "</code> " + names);
  }
  // Compares whole lists, so a missing, extra or reordered row fails, as does a change in the
  // order of the names within a row.
  EXPECT_EQ(listed, expected);
}

struct SplitTextCase {
  std::vector<std::string> args;  // "@in": the file of the data
  std::string file;               // the data as the program gets it
  const char* what;
};

// Splits one long text three ways. Each segment is first read alone and then all are read in a
// single run, since a reader may meet either situation.
TEST(CliText, SplitSegmentsReadAloneAsWholeCharactersUnderTheEci) {
  // The seed is fixed, so each run of the test gets the same text and the same cuts.
  testsupport::Lcg rng(14);
  const std::string text = testsupport::WorldText(rng, 5000);
  const SplitTextCase cases[] = {
      {{"-i", "@in"}, text, "a file of UTF-8 text"},
      {{"-d", testsupport::TildeHexAll(text)}, "", "the same as ~Xhh escapes"},
      {{"--escapes", "-i", "@in"}, "~7000026" + text, "the data's own ECI at the start"},
  };
  for (const SplitTextCase& c : cases) {
    TempDir dir;
    clitest::WriteFile(dir / "in", c.file);
    std::vector<std::string> args = {"--split", "--col", "8", "-o", dir / "seg.png"};
    for (const std::string& a : c.args) args.push_back(a == "@in" ? dir / "in" : a);
    const auto run = clitest::RunCli(args);
    ASSERT_EQ(run.ExitStatus, 0) << c.what << ": " << run.Stderr;
    // Said once for the data, not for each segment; not when the data marks itself.
    const bool own = c.file.rfind("~7", 0) == 0;
    EXPECT_EQ(run.Stderr.find(kNote) != std::string::npos, !own) << c.what << ": " << run.Stderr;
    // The first and the last place found agree when the note stands once. They also agree when it
    // is absent, which is why the line above checks for its presence.
    EXPECT_EQ(run.Stderr.find(kNote), run.Stderr.rfind(kNote)) << c.what;

    // The directory also holds the input, which is no segment. The checks below take files[i] for
    // segment i + 1, so Entries() must give the names in segment order.
    std::vector<std::string> files;
    for (const std::string& name : dir.Entries())
      if (name != "in") files.push_back(dir / name);
    // Several segments are needed for the test to mean anything, as each cut is a chance to break
    // a character.
    ASSERT_GE(files.size(), 4u) << c.what;
    std::vector<Report> alone(files.size());
    clitest::ForEachParallel(files.size(), [&](std::size_t i) { alone[i] = ReadOne(files[i]); });
    std::string joined;
    for (std::size_t i = 0; i < files.size(); ++i) {
      const Report& r = alone[i];
      ASSERT_TRUE(r.Ok) << c.what << ": segment " << i + 1 << "\n" << r.Raw;
      // Read as UTF-8 the bytes give the text back only when no character is cut.
      EXPECT_EQ(r.Text, r.Bytes) << c.what << ": segment " << i + 1;
      // Each segment must carry the ECI itself, because one read alone cannot learn it from the
      // first.
      EXPECT_EQ(r.Ecis, std::vector<std::uint32_t>{26}) << c.what << ": segment " << i + 1;
      EXPECT_NE(r.Raw.find("Structured Append: symbol " + std::to_string(i + 1) + " of " +
                           std::to_string(files.size())),
                std::string::npos)
          << c.what << "\n" << r.Raw;
      joined += r.Bytes;
    }
    // Compared inside EXPECT_TRUE so that a failure does not print both long texts. Equal bytes
    // show that no segment lost, repeated or swapped data.
    EXPECT_TRUE(joined == text) << c.what;
    // A reader that joins the segments sees the text once, the repeated
    // ECI as no data.
    const std::vector<Report> all = Read(files);
    // One report for each file plus the merged one, which all.back() then picks.
    ASSERT_EQ(all.size(), files.size() + 1) << c.what;
    EXPECT_NE(all.back().Raw.find("merged result from " + std::to_string(files.size()) + " symbols"),
              std::string::npos)
        << c.what;
    EXPECT_TRUE(all.back().Bytes == text) << c.what;
    EXPECT_TRUE(all.back().Text == text) << c.what;
  }
}

// Bytes are counted after escapes are resolved, characters under the ECI in force.
// "~7000003~XFC~7000026ü" has one byte under ECI 3 and two under ECI 26: 3 bytes, 2 characters.
// The count of characters is left out where the bytes cannot be decoded, as with a lone C3 under
// UTF-8.
TEST(CliText, ExplainCountsBytesAndCharacters) {
  const std::string sjis = "\x93\xFA\x96\x7B";  // 日本 in Shift JIS
  const struct {
    std::vector<std::string> args;  // "@in": a file holding `file`
    std::string file;
    const char* line;  // how the data line begins
  } cases[] = {
      {{"-d", "Привет"}, "", "pdf417: data: 12 bytes, 6 characters (utf-8, ECI 26) -> "},
      {{"-d", "a~b~~c"}, "", "pdf417: data: 5 bytes, 5 characters (ASCII) -> "},
      {{"-i", "@in"}, "a~b~~c", "pdf417: data: 6 bytes, 6 characters (ASCII) -> "},
      {{"-d", "~XC3~XA9t~XC3~XA9"}, "", "pdf417: data: 5 bytes, 3 characters (utf-8, ECI 26) -> "},
      {{"-d", "~3~N"}, "", "pdf417: data: 1 byte, 1 character (ASCII) -> "},
      {{"-i", "@in"}, "Gr\xFC\xDF" "e", "pdf417: data: 5 bytes (no ECI, not all ASCII) -> "},
      {{"--eci", "latin1", "-i", "@in"}, "Gr\xFC\xDF" "e",
       "pdf417: data: 5 bytes, 5 characters (iso-8859-1, ECI 3) -> "},
      {{"--eci", "sjis", "-i", "@in"}, sjis, "pdf417: data: 4 bytes, 2 characters (shift_jis, ECI 20) -> "},
      {{"-d", "~7000026~XC3"}, "", "pdf417: data: 1 byte (utf-8, ECI 26, but not valid utf-8) -> "},
      {{"--eci", "899", "-d", "ab"}, "", "pdf417: data: 2 bytes (ECI 899) -> "},
      {{"-d", "~7000003~XFC~7000026ü"}, "", "pdf417: data: 3 bytes, 2 characters (2 ECIs) -> "},
  };
  for (const auto& c : cases) {
    TempDir dir;
    clitest::WriteFile(dir / "in", c.file);
    // The data line must appear in spite of -q, which holds back the note about UTF-8 but not what
    // --explain was asked for.
    std::vector<std::string> args = {"--explain", "-q", "-o", dir / "out.png"};
    for (const std::string& a : c.args) args.push_back(a == "@in" ? dir / "in" : a);
    const auto run = clitest::RunCli(args);
    EXPECT_EQ(run.ExitStatus, 0) << c.line;
    // Other lines may come before the data line, so it is searched for. If it is absent, the start
    // of standard error is compared instead and shows up in the failure.
    const std::size_t at = run.Stderr.find("pdf417: data: ");
    EXPECT_EQ(run.Stderr.substr(at == std::string::npos ? 0 : at, std::string(c.line).size()), c.line)
        << run.Stderr;
  }
}

// The choice is made for the whole input first: one line that is not UTF-8 leaves even "Привет"
// unmarked. In UTF-8 input only lines beyond ASCII are marked. The empty line gives no file and is
// not counted, hence "2 of 3".
TEST(CliText, BatchMarksEachLineThatNeedsItWhenTheInputIsUtf8) {
  const struct {
    std::string input;
    std::vector<std::vector<std::uint32_t>> ecis;  // of each file, in order
    std::string note;                              // on standard error, or empty
    const char* what;
  } cases[] = {
      {"plain\nПривет\n\nмир 😀\n",
       {{}, {26}, {26}},
       "pdf417: 2 of 3 lines are UTF-8 text: marked with ECI 26 so that readers show them right "
       "(--eci none leaves them unmarked)\n",
       "UTF-8 input: the lines beyond ASCII"},
      {"plain\nПривет\nGr\xFC\xDF" "e\n", {{}, {}, {}}, "", "a line of Latin-1: the input is no UTF-8"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const auto run = clitest::RunCli({"--batch", "-o", dir / "b.png"}, c.input);
    ASSERT_EQ(run.ExitStatus, 0) << c.what << ": " << run.Stderr;
    // With no note expected, the word UTF-8 may not occur on standard error at all.
    EXPECT_EQ(run.Stderr.find("UTF-8") != std::string::npos, !c.note.empty()) << run.Stderr;
    if (!c.note.empty()) {
      EXPECT_EQ(run.Stderr.rfind(c.note, 0), 0u) << run.Stderr;
    }
    // The input comes through standard input, so the directory holds output files only. They are
    // matched with `ecis` by position, so their names must sort in line order.
    const std::vector<std::string> files = dir.Entries();
    ASSERT_EQ(files.size(), c.ecis.size()) << c.what;
    for (std::size_t i = 0; i < files.size(); ++i)
      EXPECT_EQ(ReadOne(dir / files[i]).Ecis, c.ecis[i]) << c.what << ": " << files[i];
  }
  // -q keeps the note back too.
  TempDir dir;
  // The same data without -q would bring the note, so an empty standard error shows that the
  // option works.
  const auto quiet = clitest::RunCli({"-q", "-d", "Привет", "-o", dir / "q.png"});
  EXPECT_EQ(quiet.ExitStatus, 0);
  EXPECT_EQ(quiet.Stderr, "");
}

}  // namespace
