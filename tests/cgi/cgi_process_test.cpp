// The real program, run as a web server runs it: environment and stdin in,
// exit status and the exact bytes of stdout out.
#include <gtest/gtest.h>

#include <string>

#include "cgi_run.h"

namespace {

using cgitest::Env;
using cgitest::ErrorPage;
using cgitest::GetEnv;
using cgitest::PostEnv;

// What standard output must hold after a run. Page means the error page for the row's own exit
// status, so a row cannot expect a page for one code and exit with another.
enum class Out { Nothing, Page, Help, Image };

// One run of the program and its expected result. Rows fill the fields by position, so a new field
// or a changed order affects the whole table.
struct ProcessCase {
  // The variables the program gets, as NAME=value. An empty list stands for a server that sets
  // nothing.
  Env env;
  // Bytes offered on stdin. They may be more or fewer than CONTENT_LENGTH declares, which is what
  // several POST rows are about.
  std::string input;
  // Expected exit status, and for Out::Page also the error code whose page must appear.
  int status;
  Out out;
  // Used only to name the row in a failure message; it may be empty.
  const char* note;
};

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// A request of exactly `length` raw bytes that fails with code 10 in debug
// mode, so the answer shows it was parsed.
std::string ParsedRequestOfLength(std::size_t length) {
  // This prefix is 18 characters, so a length of 3600 gets 3582 filler bytes. The length must be
  // at least 18: the subtraction is unsigned and would wrap to a huge count below that.
  std::string text = "col=0&debug=1&pad=";
  return text + Repeat('x', length - text.size());
}

// Defined above the table because the table's rows are built from it during start-up, and objects
// in one source file are initialised in order of definition. Numeric compaction packs 44 digits
// into 15 codewords, so 1300 digits need roughly 445; with the 512 correction codewords of level 8
// the total passes 928.
const std::string kDigits1300 = Repeat('1', 1300);
// Text compaction puts two letters in a codeword, so this needs about 500, while one column of at
// most 90 rows holds 90.
const std::string kLetters1000 = Repeat('a', 1000);

// Many failures appear twice, with and without debug: the status stays the same and only the
// output changes. Body lengths are chosen to the byte. In the 12abc row the first 12 bytes of the
// body are debug=&col=0, so the final 5 is left unread and the column count is 0, giving code 10.
// With CONTENT_LENGTH 5 only col=0 is read, so debug stays off and nothing is printed. The
// 5000-byte bodies with debug are 4992 filler bytes plus 8 for the debug parameter and its
// separator.
const ProcessCase kCases[] = {
    // Method
    {{}, "", 1, Out::Nothing, "no REQUEST_METHOD"},
    {{"QUERY_STRING=debug=1"}, "", 1, Out::Nothing, "no REQUEST_METHOD, debug on the query"},
    {GetEnv(""), "", 0, Out::Image, "GET, empty query"},
    {{"REQUEST_METHOD=get", "QUERY_STRING="}, "", 0, Out::Image, "get"},
    {{"REQUEST_METHOD=Get", "QUERY_STRING="}, "", 0, Out::Image, "Get"},
    {{"REQUEST_METHOD=HEAD", "QUERY_STRING="}, "", 1, Out::Nothing, "HEAD"},
    {{"REQUEST_METHOD=PUT", "QUERY_STRING="}, "", 1, Out::Nothing, "PUT"},
    {{"REQUEST_METHOD=", "QUERY_STRING="}, "", 1, Out::Nothing, "empty method"},
    {{"REQUEST_METHOD=GET"}, "", 1, Out::Nothing, "GET without QUERY_STRING"},
    {PostEnv("6"), "data=1", 0, Out::Image, "POST"},
    {{"REQUEST_METHOD=pOsT", "CONTENT_LENGTH=6"}, "data=1", 0, Out::Image, "pOsT"},
    {{"REQUEST_METHOD=POST", "QUERY_STRING=col=0"}, "col=0", 1, Out::Nothing,
     "POST without CONTENT_LENGTH"},
    // CONTENT_LENGTH
    {PostEnv("0"), "col=0", 1, Out::Nothing, "0"},
    {PostEnv("-5"), "col=0", 1, Out::Nothing, "-5"},
    {PostEnv("abc"), "col=0", 1, Out::Nothing, "abc"},
    {PostEnv("12abc"), "debug=&col=05", 10, Out::Page, "12abc reads 12 bytes: col=0"},
    {PostEnv("5"), "col=0&debug=1", 10, Out::Nothing, "bytes after CONTENT_LENGTH are not read"},
    {PostEnv("10"), "debug=1", 1, Out::Nothing, "short body"},
    {PostEnv("1000000000000"), "debug=1&col=0", 1, Out::Nothing, "10^12, short body"},
    {PostEnv("99999999999999999999"), "debug=1", 1, Out::Nothing, "saturated, short body"},
    {PostEnv("5000"), Repeat('x', 5000), 4, Out::Nothing, "full over-long body"},
    {PostEnv("5000"), "debug=1&" + Repeat('x', 4992), 4, Out::Page, "over-long body with debug"},
    {PostEnv("5000"), Repeat('x', 4992) + "&debug=1", 4, Out::Page, "debug at the end"},
    {PostEnv("5000"), Repeat('x', 4000), 1, Out::Nothing, "over-long declared, short body"},
    // Length limit
    {PostEnv("3600"), ParsedRequestOfLength(3600), 10, Out::Page, "3600 bytes are parsed"},
    {PostEnv("3601"), ParsedRequestOfLength(3601), 4, Out::Page, "3601 bytes are refused"},
    {GetEnv(ParsedRequestOfLength(3600)), "", 10, Out::Page, "GET 3600"},
    {GetEnv(ParsedRequestOfLength(3601)), "", 4, Out::Page, "GET 3601"},
    {GetEnv(Repeat('x', 3601)), "", 4, Out::Nothing, "GET 3601 without debug"},
    // Help and debug
    {GetEnv("help=0&col=99"), "", 0, Out::Help, "help wins over anything"},
    {GetEnv("col=0&help="), "", 10, Out::Nothing, "help= at the very end is not found"},
    {GetEnv("help&col=3"), "", 0, Out::Image, "help without '=' is not found"},
    {PostEnv("6"), "help=1", 0, Out::Help, "help by POST"},
    {GetEnv("debug=0&col=0"), "", 10, Out::Page, "debug=0 turns debug on"},
    {GetEnv("col=0"), "", 10, Out::Nothing, "without debug nothing"},
    {GetEnv("debug=1"), "", 0, Out::Image, "debug does not disturb success"},
    // Every reachable failure code, with and without debug
    {GetEnv("debug=1&cmode=1&data=%01"), "", 5, Out::Page, "text mode cannot hold byte 1"},
    {GetEnv("cmode=1&data=~Xff"), "", 5, Out::Nothing, ""},
    {GetEnv("debug=1&cmode=2&data=abc"), "", 6, Out::Page, "numeric mode"},
    {GetEnv("debug=1&ecl=8&data=" + kDigits1300), "", 7, Out::Page, "data count above 928"},
    {GetEnv("ecl=8&data=" + kDigits1300), "", 7, Out::Nothing, ""},
    {GetEnv("debug=1&data=A&col=30&row=31&ecl=1"), "", 7, Out::Page, "30 x 31 grid: 930 codewords"},
    {GetEnv("debug=1&data=A&col=30&row=47&ecl=8"), "", 7, Out::Page, "30 x 47 grid: 1410 codewords"},
    {GetEnv("data=A&col=30&row=31&ecl=1"), "", 7, Out::Nothing, ""},
    {GetEnv("debug=1&col=31"), "", 8, Out::Page, ""},
    {GetEnv("col=99999999999"), "", 8, Out::Nothing, "saturated column count"},
    {GetEnv("debug=1&row=91"), "", 9, Out::Page, ""},
    {GetEnv("row=2"), "", 9, Out::Nothing, ""},
    {GetEnv("debug=1&col=1&data=" + kLetters1000), "", 11, Out::Page, "too large for 1 column"},
    {GetEnv("debug=1&col=1&row=3&data=" + Repeat('a', 100)), "", 12, Out::Page, "fixed grid"},
    {GetEnv("debug=1&w=10"), "", 14, Out::Page, "picture too narrow"},
    {GetEnv("debug=1&w=300&h=5"), "", 15, Out::Page, "picture too low"},
    {GetEnv("w=300&h=5"), "", 15, Out::Nothing, ""},
    {GetEnv("debug=1&xdim=1&y2x=0.1&quiet=0"), "", 1, Out::Page, "row height 0: picture height 0"},
    {GetEnv("debug=1&xdim=2000000000"), "", 1, Out::Page, "picture side beyond 32 bits"},
    {GetEnv("debug=1&y2x=1e300"), "", 1, Out::Page, "row height beyond 32 bits"},
    {GetEnv("debug=1&y2x=inf"), "", 1, Out::Page, "infinite ratio"},
    {GetEnv("debug=1&xdim=100000"), "", 28, Out::Page, "picture side above the raster's bound"},
    {GetEnv("xdim=100000"), "", 28, Out::Nothing, ""},
    {GetEnv("debug=1&xdim=2000&y2x=100"), "", 28, Out::Page, "raster above the memory bound"},
    {GetEnv("debug=1&col=31&w=10"), "", 8, Out::Page, "encode failure before any sizing"},
};

// A wrong status or output is reported and the loop goes on to the next row. A run that does not
// start, hangs or dies from a signal ends the whole test, so later rows are then not tried.
TEST(CgiProcess, Table) {
  for (const ProcessCase& c : kCases) {
    SCOPED_TRACE(c.note);
    const testsupport::ProcessResult r = cgitest::RunCgi(c.env, c.input);
    ASSERT_TRUE(r.Started);
    ASSERT_FALSE(r.TimedOut);
    // Checked before the status, since a process killed by a signal has no exit status of its own.
    ASSERT_FALSE(r.Signaled) << "signal " << r.Signal;
    EXPECT_EQ(r.ExitStatus, c.status);
    // Holds for failing requests too: the error is told by the exit status and, in debug mode, by
    // the page.
    EXPECT_EQ(r.Stderr, "");
    switch (c.out) {
      case Out::Nothing: EXPECT_EQ(r.Stdout, ""); break;
      // The expected page comes from the same page writer, called in the test process. This row
      // therefore checks that the right page is sent whole; the wording itself is pinned in the
      // page tests.
      case Out::Page: EXPECT_EQ(r.Stdout, ErrorPage(static_cast<cgi::ErrorCode>(c.status))); break;
      case Out::Help: EXPECT_EQ(r.Stdout, cgitest::HelpPage()); break;
      // Checks only that the image header is followed by some data, not the pixels. The message is
      // cut to 80 bytes because the rest may be a long run of binary data.
      case Out::Image: EXPECT_FALSE(cgitest::PngOf(r.Stdout).empty()) << r.Stdout.substr(0, 80); break;
    }
  }
}

// Compares with literal text instead of HelpPage(), which would take both sides from the same
// writer.
TEST(CgiProcess, HelpPageBytes) {
  // The page as a client receives it, with the fixed cpdf default and ranges.
  const testsupport::ProcessResult r = cgitest::RunCgi(GetEnv("help=1"));
  EXPECT_EQ(r.ExitStatus, 0);
  // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
  // test.
  EXPECT_EQ(r.Stdout.rfind("Content-type: text/html\n\n<html>", 0), 0u);
  EXPECT_NE(r.Stdout.find("<td>cpdf</td><td>Compact PDF.<br />Possible values: 0(normal PDF417) "
                          "or 1(compact)</td><td><a href='../docs/properties.html#CompactPDF'>"
                          "CompactPDF</a></td><td>0</td>"),
            std::string::npos);
  EXPECT_NE(r.Stdout.find("<td>alignv</td><td>Vertical barcode alignment.<br />Possible values: "
                          "0...2</td>"),
            std::string::npos);
}

// Writing to a pipe nobody reads raises SIGPIPE, which by default kills the process before it can
// choose a status. Both kinds of closed output are tried with an image and with the help page,
// four runs in all.
TEST(CgiProcess, ClosedOutputEndsWith26WithoutASignal) {
  for (const auto mode : {testsupport::StdoutMode::ClosedPipe, testsupport::StdoutMode::ClosedFd}) {
    for (const char* query : {"", "help=1"}) {
      SCOPED_TRACE(query);
      testsupport::ProcessOptions options;
      options.Stdout = mode;
      const testsupport::ProcessResult r = cgitest::RunCgi(GetEnv(query), "", options);
      ASSERT_FALSE(r.Signaled) << "signal " << r.Signal;
      // The same code the handler returns in process when its output refuses an image or help
      // page.
      EXPECT_EQ(r.ExitStatus, 26);
    }
  }
}

// 70000 of the declared 100000 bytes arrive. That is already far over the 3600-byte limit, yet the
// status is 1 and not 4: a short body is reported ahead of an over-long one.
TEST(CgiProcess, ServerThatClosesStdinEarly) {
  // The body never arrives in full: refused, not hung.
  const testsupport::ProcessResult r = cgitest::RunCgi(PostEnv("100000"), Repeat('a', 70000));
  EXPECT_FALSE(r.TimedOut);
  EXPECT_EQ(r.ExitStatus, 1);
  EXPECT_EQ(r.Stdout, "");
}

}  // namespace
