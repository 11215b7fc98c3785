#include "cli/failure_hints.h"

namespace cli {
namespace {

struct Hint {
  pdf417::ErrorCode Code;
  const char* Text;
};

const Hint kHints[] = {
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

}  // namespace

const char* FailureHint(pdf417::ErrorCode code) {
  for (const Hint& hint : kHints) {
    if (hint.Code == code) return hint.Text;
  }
  return nullptr;
}

}  // namespace cli
