// The usage text and the failure hints are composed from the parameter
// table; here they are written out independently, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "cli/failure_hints.h"
#include "cli/usage_text.h"
#include "pdf417/error_code.h"

namespace {

// Adjacent literals join into one string with nothing added between them, so every line carries
// its own "\n", the last one included: the text has to end in exactly one newline. Runs of spaces
// count as well, since the columns are part of what is compared. The defaults, ranges, character
// set names and exit statuses are typed here by hand and not taken from the table; a change to an
// option's wording or default therefore has to be repeated here, or the comparison below fails.
const char kExpectedUsage[] =
    "Usage: pdf417 [OPTION]... [-o PATH] [DATA]\n"
    "  or:  pdf417 --batch [OPTION]... -o NAME [-i FILE]\n"
    "Encodes data as a PDF417 symbol and writes it as a PNG or SVG picture.\n"
    "\n"
    "Data (from one source; standard input when none is given):\n"
    "  DATA                the data, with tilde escapes (~~ ~N ~R ~T ~Xhh ~3\n"
    "                      ~7nnnnnn); put -- before data that begins with -\n"
    "  -d, --data TEXT     the same, as an option\n"
    "  -i, --data-file PATH\n"
    "                      the bytes of a file (- standard input), taken literally\n"
    "  --escapes           interpret tilde escapes in the file or stdin too\n"
    "  --eci auto|none|N|NAME\n"
    "                      the character set the data is marked with, as an ECI in\n"
    "                      front: auto (the default) ECI 26 for valid UTF-8 beyond\n"
    "                      ASCII, and a note; none: no ECI; a number 0..811799 or a\n"
    "                      NAME (any case, - and _ optional): that one. Names:\n"
    "                      cp437, iso-8859-1, iso-8859-2, iso-8859-3, iso-8859-4,\n"
    "                      iso-8859-5, iso-8859-6, iso-8859-7, iso-8859-8,\n"
    "                      iso-8859-9, iso-8859-10, iso-8859-11, iso-8859-13,\n"
    "                      iso-8859-14, iso-8859-15, iso-8859-16, shift_jis,\n"
    "                      windows-1250, windows-1251, windows-1252, windows-1256,\n"
    "                      utf-8, us-ascii, big5, gb2312, euc-kr\n"
    "  --batch             one symbol per line (LF or CRLF) of the file or stdin,\n"
    "                      NAME-001.png for line 1 and so on (empty lines make no\n"
    "                      symbol); all of them are written or none\n"
    "\n"
    "Symbol (defaults and ranges as the request parameters of pdf417.cgi):\n"
    "  --cmode N           compaction: 0 automatic (default), 1 text, 2 numeric, 3 byte\n"
    "  --ecl N             error correction level 0..8, 9 automatic (default)\n"
    "  --col N             data columns 0 (automatic)..30, default 3\n"
    "  --row N             rows 0 (automatic, default) or 3..90\n"
    "  --cpdf 0|1          compact symbol (default 0)\n"
    "\n"
    "Picture:\n"
    "  --angle N           orientation 0 (default), 90, 180 or 270\n"
    "  --quiet 0|1         quiet zones (default 1)\n"
    "  --alignh N          0 left, 1 centre (default), 2 right\n"
    "  --alignv N          0 top, 1 centre (default), 2 bottom\n"
    "  --bcolor RRGGBB     background colour, default ffffff\n"
    "  --fcolor RRGGBB     bar colour, default 000000\n"
    "  --y2x R             row height to module width, above 0, default 4.0\n"
    "  --xdim N            module width in pixels, 1 or more, default 2; the picture\n"
    "                      is sized to hold the symbol\n"
    "  --width N           picture width 1..699 (default 200 when --height is given)\n"
    "  --height N          picture height 1..699 (default 100 when --width is given)\n"
    "\n"
    "Macro PDF417 (any of these adds the control block):\n"
    "  --segment-index N   1..99999, default 1\n"
    "  --segment-count N   1..99999, default 2\n"
    "  --file-id ID        # and groups of three digits 000..899, or digits; default #001\n"
    "  --file-name TEXT    --time-stamp DIGITS  --sender TEXT  --addressee TEXT\n"
    "  --file-size N       --checksum N\n"
    "  --split             spread data that does not fit one symbol over as many\n"
    "                      segments as it needs: NAME-001.png, NAME-002.png, ...\n"
    "                      (each opens with the ECI in force; no character is cut)\n"
    "\n"
    "Output:\n"
    "  -o, --output PATH   the file to write, - for standard output (the\n"
    "                      default; refused when that is a terminal)\n"
    "  --format png|svg    default: svg for a PATH ending in .svg, else png\n"
    "  --explain           tell on standard error what the encoder chose\n"
    "  -q, --silent        no progress and no summary line on standard error\n"
    "  -h, --help          this text\n"
    "  -V, --version       the version\n"
    "\n"
    "Exit status: 0 success; the error code when the symbol or the picture cannot\n"
    "be made (1, 4..7, 10..12, 14, 15, 18..20, 23, 28; its message on standard\n"
    "error); 16 more than 99999 segments; 25 the output cannot be created,\n"
    "26 not written; 27 out of memory; 64 usage error; 66 input not readable.\n";

// EXPECT_EQ compares contents here only while UsageText() gives a string object. Between two plain
// char pointers it would compare addresses, and EXPECT_STREQ would be needed, as for the hints
// below.
TEST(UsageText, ExactBytes) { EXPECT_EQ(cli::UsageText(), kExpectedUsage); }

// Filled by position, so the member order has to match the rows below: code first, then text.
struct HintCase {
  // Passed to FailureHint, and printed on a mismatch to tell which row failed.
  pdf417::ErrorCode code;
  // Points at a string literal, which lives as long as the program; nothing is copied or freed.
  const char* text;
};

// The order of the rows is free, as each is looked up by its own code. The loop visits only what
// is listed, so a code that gains a hint needs a row here to have its text checked. Where a text
// runs over several literals, the space at the join belongs to the first piece: "shorten the data,
// " and then "or use --split". Option names and limits repeat those of the usage text, such as 30
// columns, rows 3..90 and the --segment-count default of 2, so the two change together.
const HintCase kExpectedHints[] = {
    {pdf417::kInvalidArgument,
     "the picture cannot be sized: use a larger --xdim or --y2x, or give --width and --height"},
    {pdf417::kTextModeCharacters,
     "the data holds bytes text compaction cannot take: use --cmode 0 (automatic) or 3 (byte)"},
    {pdf417::kNumericModeCharacters,
     "the data holds more than digits: use --cmode 0 (automatic), 1 (text) or 3 (byte)"},
    {pdf417::kDataCountAbove928,
     "one symbol holds at most 928 codewords: lower the EC level (--ecl), shorten the data, "
     "or use --split to spread it over Macro PDF417 segments"},
    {pdf417::kColumnsOutOfRange,
     "the columns needed for these rows are above 30: give more rows (--row) or set --col"},
    {pdf417::kRowsOutOfRange, "the rows needed are outside 3..90: give more columns (--col)"},
    {pdf417::kColumnsAndRowsNull, "--col 0 needs --row, and --row 0 needs --col: set one of them"},
    {pdf417::kDataTooLarge,
     "90 rows are not enough: give more columns (--col, up to 30), lower the EC level (--ecl), "
     "or use --split"},
    {pdf417::kGridTooSmall,
     "the grid --col x --row is too small: give more columns or rows, 0 for either to let it "
     "grow, or lower the EC level (--ecl)"},
    {pdf417::kColumnsTooLarge,
     "the picture is too narrow for one pixel per module: a larger --width (or --height when "
     "turned), fewer columns (--col), or drop --width/--height to size it from --xdim"},
    {pdf417::kRowsTooLarge,
     "the rows do not fit the picture: a larger --height, a lower --y2x, more columns (--col), "
     "or drop --width/--height to size it from --xdim"},
    {pdf417::kMacroSegmentIndex, "--segment-index wants 1 to 99999"},
    {pdf417::kMacroIndexAboveCount, "--segment-index must not exceed --segment-count (default 2)"},
    {pdf417::kMacroFileId,
     "--file-id wants # and groups of three digits 000..899 (as #001), or only digits"},
    {pdf417::kMacroFileName,
     "--file-name, --sender and --addressee must be text compaction characters"},
    {pdf417::kMacroFileSize, "--file-size wants a number, 0 or more"},
    {pdf417::kMacroChecksum, "--checksum wants a number, 0 or more"},
    {pdf417::kMacroTimeStamp, "--time-stamp wants decimal digits only"},
    {pdf417::kCantInitializePng, "the picture is too large: a smaller --xdim or --y2x"},
    {pdf417::kMacroSegmentCount, "--segment-count wants 1 to 99999"},
};

// Checks both directions: listed codes give exactly their text, and a few others give no hint at
// all.
TEST(FailureHint, ExactTextForEveryCodeWithOne) {
  for (const HintCase& c : kExpectedHints) {
    const char* hint = cli::FailureHint(c.code);
    // ASSERT leaves the test at the first missing hint, so the rows after it and the codes without
    // a hint are not checked in that run.
    ASSERT_NE(hint, nullptr) << "code " << c.code;
    // Compares characters, not pointers. As an EXPECT it lets the loop go on, so one run reports
    // every text that differs.
    EXPECT_STREQ(hint, c.text) << "code " << c.code;
  }
  // 16 is written as a bare number; the usage text lists it as the exit status for more than 99999
  // segments. kOk is here because success leaves nothing to advise.
  const pdf417::ErrorCode without[] = {pdf417::kOk, pdf417::kFail, pdf417::kUnknownException, 16};
  for (pdf417::ErrorCode code : without) {
    // No hint means a null pointer, not an empty text: "" would fail here. Code that prints a hint
    // can thus test the pointer alone.
    EXPECT_EQ(cli::FailureHint(code), nullptr) << "code " << code;
  }
}

}  // namespace
