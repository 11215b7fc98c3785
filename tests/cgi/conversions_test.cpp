/*
 * Checks how request text becomes numbers: integers that saturate in 64 and 32 bits, a leading
 * floating-point number, and a hexadecimal RGB colour turned into a value with red in the low
 * byte. Bad text is never an error here; conversion stops at the first character that does not fit
 * and keeps what was read, or zero. Integers and colours are table-driven, with the text and note
 * of a row added to its failure message.
 */
#include "cgi/conversions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// One text with both expected results, because the two widths differ only in where they clamp.
struct AtoiCase {
  const char* text;
  std::int64_t expected64;
  std::int32_t expected32;
  const char* note;
};

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
// Taken from the limits because the smallest value has no plain literal: the minus sign would
// apply to a number already too large for the type.
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();

const AtoiCase kAtoiCases[] = {
    {"", 0, 0, "no digits"},
    {"abc", 0, 0, "no digits"},
    {"12abc", 12, 12, "stops at the first non-digit"},
    {"  \t\n\v\f\r42", 42, 42, "all C white space is skipped"},
    {"+7", 7, 7, "plus sign"},
    {"-5", -5, -5, "minus sign"},
    {"- 5", 0, 0, "no space between sign and digits"},
    {"2.9", 2, 2, "the fraction is ignored"},
    {"0x10", 0, 0, "no hexadecimal"},
    {"699", 699, 699, ""},
    {"2147483647", 2147483647, kMax32, "largest int32"},
    {"2147483648", 2147483648LL, kMax32, "saturates in 32 bits only"},
    {"-2147483648", -2147483648LL, kMin32, "smallest int32"},
    {"-2147483649", -2147483649LL, kMin32, ""},
    {"1000000000000", 1000000000000LL, kMax32, "10^12"},
    {"9223372036854775807", kMax64, kMax32, "largest int64"},
    {"9223372036854775808", kMax64, kMax32, "saturates"},
    {"99999999999999999999", kMax64, kMax32, "20 digits"},
    {"-9223372036854775808", kMin64, kMin32, "smallest int64"},
    {"-99999999999999999999", kMin64, kMin32, ""},
};

// The quotes in the trace make an empty text or leading blanks visible.
TEST(AtoiSaturating, Table) {
  for (const AtoiCase& c : kAtoiCases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" " + c.note);
    EXPECT_EQ(cgi::AtoiSaturating64(c.text), c.expected64);
    EXPECT_EQ(cgi::AtoiSaturating(c.text), c.expected32);
  }
}

// Exact comparison is sound since these values have exact binary forms.
TEST(Atof, ReadsTheLeadingNumber) {
  EXPECT_EQ(cgi::Atof("2.5"), 2.5);
  EXPECT_EQ(cgi::Atof(" -1"), -1.0);
  EXPECT_EQ(cgi::Atof("abc"), 0.0);
  EXPECT_EQ(cgi::Atof("3e2x"), 300.0);
  EXPECT_EQ(cgi::Atof(".5"), 0.5);
  EXPECT_EQ(cgi::Atof(""), 0.0);
}

struct ColourCase {
  const char* text;
  std::uint32_t expected;
  const char* note;
};

// 123456 is red 12, green 34, blue 56, hence 0x563412. Short text is not widened: fff is 0x000FFF,
// so red is 00, green 0F and blue FF.
const ColourCase kColourCases[] = {
    {"ff0000", 0x0000FF, "red goes to the low byte"},
    {"00ff00", 0x00FF00, "green stays in the middle"},
    {"0000ff", 0xFF0000, "blue goes to the third byte"},
    {"FFFFFF", 0xFFFFFF, "upper-case digits"},
    {"123456", 0x563412, ""},
    {"fff", 0xFF0F00, "three digits are 0x000FFF"},
    {"", 0, "empty is black"},
    {"#ff0000", 0, "a leading # stops at once"},
    {"ff00zz", 0x00FF00, "stops at the first non-hex digit: 0x00ff00"},
    {"abff0000", 0x0000FF, "digits above the sixth are dropped"},
    {"123456789abcdef0", 0xF0DEBC, "long input keeps the last six"},
};

TEST(ParseColour, Table) {
  for (const ColourCase& c : kColourCases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" " + c.note);
    EXPECT_EQ(cgi::ParseColour(c.text), c.expected);
  }
}

}  // namespace
