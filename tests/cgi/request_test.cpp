/*
 * Covers the path from the CGI environment to a decoded parameter value. ReadRequest takes the
 * text from QUERY_STRING or from the body, depending on the method, and reports an exit status: 0
 * for accepted, 1 for a missing or unusable request, 4 for one that is too long. RequestParams
 * then searches the accepted text and decodes the value it finds. A FakeIo stands in for the
 * environment and input and records how much was read, and in what sizes. Over-long texts are
 * dropped, but ReadRequest still reports whether they held a debug parameter.
 */
#include "cgi/request.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fake_io.h"

namespace {

using cgi::RequestParams;

struct LookupCase {
  const char* text;
  const char* name;
  std::optional<std::string> expected;  // nullopt: not found
  const char* note;
};

// An escape is computed as (high << 4 | low) & 0xFF, with letters counting on from a = 10 beyond f
// and other characters as 0. For %zz, 35 << 4 | 35 is 0x233, which leaves 0x33, the digit 3. In
// %%41 the escape takes the second % and the 4, giving byte 4, and the 1 remains. That expected
// literal is split in two, as "\x041" would be read as a single hex escape.
const LookupCase kLookupCases[] = {
    {"w=300&w=400", "w", "300", "leftmost wins"},
    {"a=1&w=", "w", std::nullopt, "'=' as the last byte of the text is not found"},
    {"w=&a=1", "w", "", "an empty value elsewhere is found"},
    {"w=", "w", std::nullopt, "the whole text is a name and '='"},
    {"help", "help", std::nullopt, "no '='"},
    {"help&w=5", "help", std::nullopt, "no '='"},
    {"help=1", "help", "1", ""},
    {"&w=5", "w", std::nullopt, "a leading '&' is not a separator"},
    {"x=1&w=5", "w", "5", ""},
    {"W=5", "w", std::nullopt, "names are case-sensitive"},
    {"d%61ta=x", "data", std::nullopt, "names are compared before decoding"},
    {"data=a%26b%3Dc+d", "data", "a&b=c d", "%26 stays inside the value"},
    {"data=x=y", "data", "x=y", "a value may contain '='"},
    {"data=%7e%7E", "data", "~~", "hex digits of either case"},
    {"data=ab%00cd", "data", "ab", "%00 ends the value"},
    {"a=1;w=2", "w", std::nullopt, "';' does not separate"},
    {"xw=1&w=2", "w", "2", "a longer name does not match"},
    {"w=1&ww=2", "ww", "2", ""},
    {"data=%41%2B%20", "data", "A+ ", ""},
    {"data=%zz", "data", "3", "z counts 35: (35 << 4 | 35) & 0xFF is '3'"},
    {"data=%g0x", "data", "", "%g0 is (16 << 4) & 0xFF, a zero byte that ends the value"},
    {"data=%.1", "data", "\x01", "non-alphanumerics count 0"},
    {"data=a%4", "data", "a%4", "incomplete escape is copied unchanged"},
    {"data=a%", "data", "a%", "lone '%' at the end is copied"},
    {"data=a%4&w=1", "data", "a%4", "incomplete before '&' is not read across it"},
    {"data=%%41", "data", "\x04" "1", "'%' counts 0 as a digit"},
    {"", "w", std::nullopt, "empty text"},
    {"data=1+2", "data", "1 2", ""},
};

TEST(RequestParamsLookup, Table) {
  for (const LookupCase& c : kLookupCases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.name + ": " + c.note);
    RequestParams params(c.text);
    const char* value = params.Lookup(c.name);
    // A missing name gives nullptr and an empty value gives "", so the two must be checked
    // separately.
    if (!c.expected) {
      EXPECT_EQ(value, nullptr);
    } else {
      // Stops before the next line builds a std::string from a null pointer, which is undefined.
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(std::string(value), *c.expected);
    }
  }
}

// Lookup returns a pointer into a buffer that the next successful lookup overwrites. A caller that
// needs two values at once must copy the first.
TEST(RequestParamsLookup, ValueLivesUntilTheNextSuccessfulLookup) {
  RequestParams params("a=first&b=second");
  const char* a = params.Lookup("a");
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a, "first");
  EXPECT_EQ(params.Lookup("zzz"), nullptr);
  EXPECT_STREQ(a, "first");  // a miss leaves the buffer alone
  const char* b = params.Lookup("b");
  // EXPECT_EQ on two char pointers compares addresses, so this shows that the buffer is reused;
  // the next line reads the new value through the old pointer.
  EXPECT_EQ(a, b);
  EXPECT_STREQ(a, "second");
  // Counts the undecoded text: 7 bytes, the '&' and 8 bytes. Lookups leave it unchanged.
  EXPECT_EQ(params.Length(), 16);
}

// ReadRequest in-process, so that the bytes consumed and the read sizes show.
struct IntakeCase {
  const char* method;  // nullptr: not set
  const char* query;
  const char* contentLength;
  std::string body;
  int status;
  std::string text;
  const char* note;
};

// These sit on either side of the limit of 3600 bytes. They must be defined before the table,
// which keeps pointers into them and is initialised in order of definition.
const std::string k3600(3600, 'x');
const std::string k3601(3601, 'x');

// A short body gives 1 even when the declared length is far over the limit, so 4 is answered only
// for a complete body. The limit applies to the text up to its first zero byte: the last row sends
// 3 + 1 + 3597 = 3601 bytes and is accepted with a text of 3.
const IntakeCase kIntakeCases[] = {
    {nullptr, "a=1", nullptr, "", 1, "", "no method"},
    {"GET", "a=1", nullptr, "", 0, "a=1", ""},
    {"get", "a=1", nullptr, "", 0, "a=1", ""},
    {"Get", "", nullptr, "", 0, "", "empty query"},
    {"GET", nullptr, nullptr, "", 1, "", "no QUERY_STRING"},
    {"HEAD", "a=1", nullptr, "", 1, "", ""},
    {"", "a=1", nullptr, "", 1, "", "empty method"},
    {"GET ", "a=1", nullptr, "", 1, "", "trailing blank"},
    {"POSTX", "a=1", "3", "b=2", 1, "", ""},
    {"POST", "a=1", "3", "b=2", 0, "b=2", "the query is not consulted"},
    {"pOsT", nullptr, "3", "b=2", 0, "b=2", ""},
    {"POST", nullptr, nullptr, "b=2", 1, "", "no CONTENT_LENGTH"},
    {"POST", nullptr, "0", "b=2", 1, "", ""},
    {"POST", nullptr, "-5", "b=2", 1, "", ""},
    {"POST", nullptr, "abc", "b=2", 1, "", ""},
    {"POST", nullptr, "12abc", "a=1&b=2&c=3&rest", 0, "a=1&b=2&c=3&", "12abc reads 12"},
    {"POST", nullptr, "10", "a=1", 1, "", "short body"},
    {"POST", nullptr, "1000000000000", "a=1", 1, "", "10^12 with a short body"},
    {"POST", nullptr, "99999999999999999999", "a=1", 1, "", "saturated, short body"},
    {"POST", nullptr, "3600", k3600, 0, k3600, "3600 accepted"},
    {"POST", nullptr, "3601", k3601, 4, "", "3601 refused"},
    {"GET", k3600.c_str(), nullptr, "", 0, k3600, ""},
    {"GET", k3601.c_str(), nullptr, "", 4, "", ""},
    {"POST", nullptr, "3601", "a=1" + std::string(1, '\0') + std::string(3597, 'x'), 0, "a=1",
     "measured to the first zero byte"},
};

TEST(ReadRequest, Table) {
  for (const IntakeCase& c : kIntakeCases) {
    SCOPED_TRACE(std::string(c.method ? c.method : "(unset)") + " " + c.note);
    cgitest::FakeIo io;
    // A null pointer leaves the variable unset, which differs from setting it to an empty string:
    // an empty QUERY_STRING is accepted, an unset one is refused.
    if (c.method) io.Env["REQUEST_METHOD"] = c.method;
    if (c.query) io.Env["QUERY_STRING"] = c.query;
    if (c.contentLength) io.Env["CONTENT_LENGTH"] = c.contentLength;
    io.Input = c.body;
    const cgi::RequestText r = cgi::ReadRequest(io);
    EXPECT_EQ(r.ExitStatus, c.status);
    EXPECT_EQ(r.Text, c.text);
  }
}

// Only 5 of the 9 bytes may be taken. A CGI server need not signal the end of input after
// CONTENT_LENGTH bytes, so reading further could block.
TEST(ReadRequest, ConsumesExactlyContentLengthAndNeverMore) {
  cgitest::FakeIo io;
  io.Env = {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "5"}};
  io.Input = "a=123&b=4";
  const cgi::RequestText r = cgi::ReadRequest(io);
  EXPECT_EQ(r.ExitStatus, 0);
  EXPECT_EQ(r.Text, "a=123");
  EXPECT_EQ(io.Consumed, 5u);
}

TEST(ReadRequest, HugeBodyIsCountedInBoundedChunks) {
  // 100 MB of body: read to the end to answer 4, never held in memory.
  cgitest::FakeIo io;
  io.Env = {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "100000000"}};
  io.Input = "debug=1&";
  // Makes up the rest of the declared length, so that the body is complete and the answer is 4
  // rather than 1.
  io.ExtraInput = 100000000 - io.Input.size();
  const cgi::RequestText r = cgi::ReadRequest(io);
  EXPECT_EQ(r.ExitStatus, 4);
  EXPECT_TRUE(r.OverlongHasDebug);
  EXPECT_EQ(io.Consumed, 100000000u);
  EXPECT_LE(io.LargestRead, 64u * 1024);
}

// The 200000 bytes present are already over the limit, yet the status is 1 because the body ends
// before its declared length. The input is read to its end to find that out.
TEST(ReadRequest, HugeContentLengthWithShortBodyIsRefused) {
  cgitest::FakeIo io;
  io.Env = {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "1000000000000"}};
  io.ExtraInput = 200000;
  EXPECT_EQ(cgi::ReadRequest(io).ExitStatus, 1);
  EXPECT_EQ(io.Consumed, 200000u);
}

// Where debug sits on an over-long text, and whether Lookup's rule finds it.
struct OverlongDebugCase {
  std::string text;
  bool found;
  const char* note;
};

// Longer than the 3600-byte limit by itself, so each text below is refused whatever is added to
// it.
const std::string kPad(3700, 'x');

// The expected results follow Lookup's rules for separators, case and a final '='. In the row with
// "&&" the second '&' is not at position 0 and therefore does separate.
const OverlongDebugCase kOverlongDebugCases[] = {
    {"debug=1&" + kPad, true, "at the start"},
    {"debug=&" + kPad, true, "empty value, not at the end"},
    {kPad + "&debug=0", true, "at the very end, in a later chunk"},
    {kPad + "&debug=", false, "'=' is the last byte"},
    {kPad + "&debug", false, "no '='"},
    {"&debug=1" + kPad, false, "'&' at position 0 is no separator"},
    {"xdebug=1&" + kPad, false, "part of a longer name"},
    {kPad + "&Debug=1", false, "case-sensitive"},
    {kPad + "&&debug=1", true, "after an empty pair"},
    {kPad, false, "absent"},
};

TEST(ReadRequest, DebugOnOverlongRequests) {
  for (const OverlongDebugCase& c : kOverlongDebugCases) {
    SCOPED_TRACE(c.note);
    // Both methods must agree, although one text comes from a variable and the other is read from
    // input.
    for (const bool post : {false, true}) {
      cgitest::FakeIo io;
      io.Env["REQUEST_METHOD"] = post ? "POST" : "GET";
      if (post) {
        // The exact size matters: a larger number would make the body short and change the status
        // to 1.
        io.Env["CONTENT_LENGTH"] = std::to_string(c.text.size());
        io.Input = c.text;
      } else {
        io.Env["QUERY_STRING"] = c.text;
      }
      const cgi::RequestText r = cgi::ReadRequest(io);
      EXPECT_EQ(r.ExitStatus, 4) << (post ? "POST" : "GET");
      EXPECT_EQ(r.OverlongHasDebug, c.found) << (post ? "POST" : "GET");
    }
  }
}

}  // namespace
