// Round trip through an independent reader: the program's PNG for each
// request is scanned by ZXingReader, which must give back exactly the data
// after escape processing (ECI groups and reader initialisation removed),
// report the EC level the encoder used, and flag ECI and reader
// initialisation where the data asked for them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cgi/request.h"
#include "cgi/request_settings.h"
#include "cgi_run.h"
#include "pdf417/barcode.h"
#include "render/barcode_image.h"
#include "support/hex.h"
#include "support/lcg.h"

namespace {

// The test fails, rather than being skipped, when this program cannot be executed.
constexpr char kReader[] = "/usr/bin/ZXingReader";

// The query passes through two decoding steps before it is encoded: form decoding, then the tilde
// escapes. The expected bytes are those left after both.
struct RoundTripCase {
  bool post;
  std::string query;     // the request text, still form-encoded
  std::string expected;  // the bytes the reader must report
  bool readerInit = false;
  std::string eci;       // "\\0000NN" when the reader reports an ECI, else empty
  const char* note = "";
};

// Lets a row give only the leading fields and take defaults for the rest. The note is kept as a
// bare pointer, so it must be a string literal or something that lives as long.
RoundTripCase C(bool post, std::string query, std::string expected, bool readerInit = false,
                std::string eci = {}, const char* note = "") {
  return RoundTripCase{post, std::move(query), std::move(expected), readerInit, std::move(eci), note};
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Deterministic digits and mixed text for the long cases.
std::string Digits(int n) {
  // A new generator with a fixed seed on each call makes Digits(n) repeatable. The query and the
  // expected value can therefore call it separately and get the same digits, and a shorter result
  // is a prefix of a longer one.
  testsupport::Lcg rng(12345);
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('0' + rng.Next() % 10);
  return s;
}

std::string AllBytes() {
  std::string s;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

// The decoded form of the word repeated in the long mixed query below; the two must be changed
// together.
const std::string kMixedWord = "Lot 42-B, qty 0001234567890123; ";

// Rows are grouped by what they exercise. The lengths are chosen around the PDF417 packing units:
// numeric compaction takes up to 44 digits at a time, so 45 leaves one over, and byte compaction
// packs six bytes into five codewords, so 13 bytes leave one over. The tilde-7 escape takes six
// digits as an ECI number: in ~7000003%e9 the number is 000003 and the data is the single byte E9.
// With fewer than six digits the escape stays literal.
std::vector<RoundTripCase> Cases() {
  // Expected values that contain a zero byte are given an explicit length, as they would otherwise
  // end at that byte. Literals such as "\xAC" "99" are split because a hex escape takes in any hex
  // digits that follow it.
  std::vector<RoundTripCase> c = {
      // Text
      C(false, "data=Hello+World", "Hello World"),
      C(false, "data=ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
      C(false, "data=abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz"),
      C(false, "data=Mixed+Case+With+Punctuation%21%3F%2C.%3B%3A",
       "Mixed Case With Punctuation!?,.;:"),
      C(false, "data=a%40b.c%2Fd-e_f%2Bg%3Dh%26i%23j%24k%25", "a@b.c/d-e_f+g=h&i#j$k%"),
      C(false, "data=%22q%22+%27s%27+%5Bb%5D+%7Bc%7D+%3Cd%3E+%60e%5E%7C%5C", "\"q\" 's' [b] {c} <d> `e^|\\"),
      C(false, "cmode=1&data=TEXT+only+mode+123", "TEXT only mode 123", false, "", "text mode"),
      C(false, "cmode=1&data=line~Nfeed~Rret~Ttab", "line\nfeed\rret\ttab", false, "", "text mode controls"),
      C(false, "col=10&data=" + Repeat("The+quick+brown+fox+jumps+over+the+lazy+dog.+", 12),
       Repeat("The quick brown fox jumps over the lazy dog. ", 12), false, "", "long text"),
      // Numeric
      C(false, "data=0", "0"),
      C(false, "data=1234567890", "1234567890"),
      C(false, "data=" + Digits(44), Digits(44), false, "", "one full group"),
      C(false, "data=" + Digits(45), Digits(45), false, "", "a group and one digit"),
      C(false, "data=" + Digits(100), Digits(100)),
      C(false, "cmode=2&data=000123", "000123", false, "", "numeric mode keeps leading zeros"),
      C(false, "cmode=2&data=" + Digits(300), Digits(300), false, "", "numeric mode"),
      C(false, "col=20&data=" + Digits(2000), Digits(2000), false, "", "large numeric symbol"),
      // Byte
      C(false, "cmode=3&data=abc", "abc", false, "", "byte mode, short"),
      C(false, "cmode=3&data=abcdef", "abcdef", false, "", "byte mode, six bytes"),
      C(false, "cmode=3&data=abcdefghijklm", "abcdefghijklm", false, "", "byte mode, 6k+1"),
      C(false, "cmode=3&data=~X00~XFF", std::string("\x00\xff", 2), false, "", ""),
      C(false, "data=%e9t%e9", "\xe9t\xe9", false, "", "high bytes in automatic mode"),
      C(false, "data=~X00~X01~X02~Xfe~xff", std::string("\x00\x01\x02\xfe\xff", 5)),
      C(false, "data=%80%81%82%83%84%85%86", "\x80\x81\x82\x83\x84\x85\x86"),
      C(false, "col=12&data=" + testsupport::TildeHexAll(AllBytes()), AllBytes(), false, "", "every byte value"),
      // Automatic mixing
      C(false, "data=ABC12345678901234def", "ABC12345678901234def"),
      C(false, "data=Invoice+No.+12345678901234567890+total+%E2%82%AC99",
       "Invoice No. 12345678901234567890 total \xE2\x82\xAC" "99"),
      C(false, "data=abc%c3%a9def", "abc\xc3\xa9" "def"),
      C(false, "col=12&data=" + Repeat("Lot+42-B%2C+qty+0001234567890123%3B+", 20), Repeat(kMixedWord, 20),
       false, "", "long mixed"),
      // Orientation and compact symbols
      C(false, "angle=0&data=Rotated+123", "Rotated 123"),
      C(false, "angle=90&data=Rotated+123", "Rotated 123"),
      C(false, "angle=180&data=Rotated+123", "Rotated 123"),
      C(false, "angle=270&data=Rotated+123", "Rotated 123"),
      C(false, "cpdf=1&data=Compact", "Compact"),
      C(false, "cpdf=1&angle=90&data=Compact+turned", "Compact turned"),
      C(false, "cpdf=1&col=5&data=" + Digits(120), Digits(120)),
      C(false, "cpdf=1&angle=270&cmode=3&data=~X00bytes", std::string("\x00" "bytes", 6)),
      // Error-correction levels
      C(false, "ecl=0&data=EC+level", "EC level"),
      C(false, "ecl=1&data=EC+level", "EC level"),
      C(false, "ecl=2&data=EC+level", "EC level"),
      C(false, "ecl=3&data=EC+level", "EC level"),
      C(false, "ecl=4&data=EC+level", "EC level"),
      C(false, "ecl=5&data=EC+level", "EC level"),
      C(false, "ecl=6&col=8&data=EC+level", "EC level"),
      C(false, "ecl=7&col=10&data=EC+level", "EC level"),
      C(false, "ecl=8&col=15&data=EC+level", "EC level"),
      C(false, "ecl=10&data=EC+level", "EC level", false, "", "out of range: automatic"),
      // ECI
      C(false, "data=~7000003%e9", "\xe9", false, "\\000003", "ISO 8859-1"),
      C(false, "data=~7000026%c3%a9", "\xc3\xa9", false, "\\000026", "UTF-8"),
      C(false, "data=ab~7000899cd", "abcd", false, "\\000899", "ECI inside text"),
      C(false, "cmode=3&data=~7000004xyz", "xyz", false, "\\000004", "ECI in byte mode"),
      C(false, "data=~7000900abc", "abc", false, "", "926 group: bytes only"),
      C(false, "data=~7810900abc", "abc", false, "", "925 group: bytes only"),
      C(false, "data=~7811800abc", "abc", false, "", "dropped ECI number"),
      // Reader initialisation
      C(false, "data=~3abc", "abc", true),
      C(false, "cmode=3&data=~3xyz", "xyz", true, "", "before the byte latch"),
      C(false, "cmode=2&data=~3123456", "123456", true, "", "before the numeric latch"),
      C(false, "data=~3~7000003%e9", "\xe9", true, "\\000003", "both"),
      C(false, "data=A~3", "A~3", false, "", "not at the start: literal"),
      // Other escapes
      C(false, "data=a~~b", "a~b"),
      C(false, "data=~X41~x4a", "AJ"),
      C(false, "data=~A", "~A", false, "", "unknown escape is literal"),
      C(false, "data=end~", "end~", false, "", "tilde at the end"),
      C(false, "data=~712345", "~712345", false, "", "too few digits"),
      C(false, "data=~~7000003", "~7000003", false, "", "the first escape takes both tildes"),
      // Geometry
      C(false, "col=1&data=narrow", "narrow"),
      C(false, "col=30&data=wide", "wide"),
      C(false, "col=29&row=32&ecl=0&data=A", "A", false, "", "29 x 32: the most cells a symbol has"),
      C(false, "col=0&row=10&data=by+rows", "by rows"),
      C(false, "col=1&row=90&data=tall", "tall"),
      C(false, "xdim=1&data=small+modules", "small modules"),
      C(false, "xdim=4&data=big+modules", "big modules"),
      C(false, "w=500&h=300&alignh=0&alignv=2&data=placed", "placed"),
      C(false, "w=600&h=200&alignh=2&alignv=0&angle=180&data=placed", "placed"),
      C(false, "y2x=3&data=ratio+3", "ratio 3"),
      C(false, "y2x=8.5&data=tall+rows", "tall rows"),
      C(false, "quiet=0&data=no+quiet+zone", "no quiet zone"),
      C(false, "fcolor=000080&bcolor=ffffc0&data=colours", "colours"),
      // POST bodies
      C(true, "data=Posted+body", "Posted body"),
      C(true, "data=raw\xe9\xff+bytes", "raw\xe9\xff bytes", false, "", "unencoded bytes in a body"),
      C(true, "cmode=3&ecl=4&col=12&data=" + Repeat("post", 200), Repeat("post", 200)),
      C(true, "angle=90&cpdf=1&data=~3~7000026%c3%a9t%c3%a9", "\xc3\xa9t\xc3\xa9", true, "\\000026"),
  };
  return c;
}

// Filled on a worker thread and checked later on the main one. The -1 values mark a step that gave
// no result, and both strings stay empty when no image was produced.
struct Outcome {
  int cgiStatus = -1;
  int expectedEcLevel = -1;
  std::string bytes;   // ZXingReader -bytes
  std::string report;  // ZXingReader plain output
};

// Returns the text after the first occurrence of the label, up to the end of that line, or an
// empty string when the label is absent. A line "HasECI:   false" gives "false".
std::string ReportField(const std::string& report, const std::string& label) {
  const std::size_t at = report.find(label);
  if (at == std::string::npos) return {};
  // Skips only blanks, not newlines. A label directly followed by a newline therefore gives an
  // empty value instead of running on into the next line.
  std::size_t start = report.find_first_not_of(' ', at + label.size());
  const std::size_t end = report.find('\n', start);
  // On a last line without a newline, end is npos, and the large count makes substr take the rest
  // of the report.
  return report.substr(start, end - start);
}

// The EC level the encoder uses for the request, found in-process.
int UsedEcLevelFor(const std::string& query) {
  // Sends the same text through the same settings code as the program under test. The expected
  // level is thus the encoder's own choice, also where the request leaves it automatic, and no
  // table of levels has to be maintained.
  cgi::RequestParams params(query.c_str());
  const render::BarcodeSettings settings = cgi::ReadSettings(params);
  pdf417::Pdf417Barcode barcode;
  // The level is read only after ApplySettings has succeeded. The -1 returned otherwise fails the
  // check that the level is at least 0.
  if (render::ApplySettings(settings, barcode) != 0) return -1;
  return barcode.UsedEcLevel();
}

// Makes no test assertions, because it runs on worker threads and SCOPED_TRACE messages belong to
// the thread that set them. Whatever happens is recorded in the Outcome. The file name must differ
// between cases, as several run at once.
Outcome RunCase(const RoundTripCase& c, const std::string& file) {
  Outcome o;
  o.expectedEcLevel = UsedEcLevelFor(c.query);
  const testsupport::ProcessResult r =
      c.post ? cgitest::RunCgi(cgitest::PostEnv(std::to_string(c.query.size())), c.query)
             : cgitest::RunCgi(cgitest::GetEnv(c.query));
  o.cgiStatus = r.ExitStatus;
  const std::string png = cgitest::PngOf(r.Stdout);
  // Returns before a file is created, so a failed case leaves nothing behind in the directory.
  if (o.cgiStatus != 0 || png.empty()) return o;
  {
    // The inner block closes the stream, and so flushes it, before the reader opens the file.
    std::ofstream out(file, std::ios::binary);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
  }
  // The reader runs twice because the two outputs serve different checks: -bytes gives the payload
  // for an exact comparison, the plain report gives the labelled fields.
  o.bytes = testsupport::RunProcess(kReader, {"-format", "PDF417", "-bytes", file}, {}, "").Stdout;
  o.report = testsupport::RunProcess(kReader, {"-format", "PDF417", file}, {}, "").Stdout;
  // The directory can be removed at the end only if it is empty.
  std::remove(file.c_str());
  return o;
}

TEST(ZXingRoundTrip, EveryRequestScansBackExactly) {
  ASSERT_EQ(::access(kReader, X_OK), 0) << "ZXingReader is missing (zxing-cpp-tools)";
  const std::vector<RoundTripCase> cases = Cases();
  // Guards against a table that has lost rows, with which the loops below would pass while
  // checking little.
  ASSERT_GE(cases.size(), 50u);

  // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
  // pointer to a literal.
  char dirTemplate[] = "/tmp/cgi-zxing-XXXXXX";
  ASSERT_NE(::mkdtemp(dirTemplate), nullptr);
  const std::string dir = dirTemplate;

  // Sized in full before the threads start. Each worker writes only the elements whose index it
  // drew, so the vector never reallocates under them and needs no lock.
  std::vector<Outcome> outcomes(cases.size());
  std::atomic<std::size_t> next{0};
  // hardware_concurrency may return 0 when the count is unknown; the clamp then gives 2 threads,
  // and a machine with 32 gets 8.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    // The lambda refers to local variables of the test, so the threads must be joined before these
    // go out of scope.
    pool.emplace_back([&] {
      // The atomic increment hands each index to one worker. A worker stops at the first index
      // past the end, so next finishes above cases.size() by one for each thread.
      for (std::size_t i; (i = next++) < cases.size();) {
        outcomes[i] = RunCase(cases[i], dir + "/case" + std::to_string(i) + ".png");
      }
    });
  }
  // Joining makes the workers' results visible here and ensures that no case still uses the
  // directory. Destroying a thread that was not joined would end the program.
  for (std::thread& t : pool) t.join();
  ::rmdir(dir.c_str());

  // Checks run in table order on one thread, so failures are listed in the same order whichever
  // worker ran the case.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const RoundTripCase& c = cases[i];
    const Outcome& o = outcomes[i];
    // Shows only the first 80 characters, since some queries run to thousands.
    SCOPED_TRACE("case " + std::to_string(i) + (c.post ? " POST " : " GET ") +
                 c.query.substr(0, 80) + "  " + c.note);
    EXPECT_EQ(o.cgiStatus, 0);
    EXPECT_GE(o.expectedEcLevel, 0);
    // The failed status is already reported; without an image the checks below would only repeat
    // it.
    if (o.cgiStatus != 0) continue;
    EXPECT_EQ(o.bytes, c.expected) << "reader: " << o.report;
    EXPECT_EQ(ReportField(o.report, "EC Level:"), std::to_string(o.expectedEcLevel));
    // Compares two booleans, so a flag that appears without being asked for fails just like one
    // that is missing.
    EXPECT_EQ(o.report.find("Reader Initialisation") != std::string::npos, c.readerInit);
    const std::string eciBytes = ReportField(o.report, "BytesECI:");
    if (c.eci.empty()) {
      EXPECT_EQ(ReportField(o.report, "HasECI:"), "false");
    } else {
      EXPECT_EQ(ReportField(o.report, "HasECI:"), "true");
      // BytesECI is hex, the ECI written as "\" and six digits where it
      // stands (the reader puts the default \000003 first when it needs to).
      std::string hex;
      // Writes each character as a blank and two hex digits, so '0' becomes " 30" and a whole ECI
      // mark becomes seven such groups. The blanks keep the search aligned to whole bytes.
      for (char ch : c.eci) {
        hex += ' ';
        hex += testsupport::HexByte(static_cast<unsigned char>(ch));
      }
      // A search instead of an equality, because the mark may stand anywhere among the data bytes,
      // as with ab~7000899cd.
      EXPECT_NE(eciBytes.find(hex), std::string::npos) << eciBytes;
    }
  }
}

}  // namespace
