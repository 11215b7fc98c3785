/*
 * Pairs error codes with sentences that name the options to change. The sentences are put together
 * once, on the first call of FailureHint, from the parameter definitions in render::param and the
 * limits in pdf417, so a changed option name or limit taken from there shows up here by itself.
 * Later calls only search the finished list, and Explain prints what they find after "try: ".
 */
#include "cli/failure_hints.h"

#include <string>
#include <string_view>
#include <vector>

#include "pdf417/limits.h"
#include "render/parameters.h"

namespace cli {
namespace {

namespace param = render::param;
using param::Decimal;

// One entry of the list; the string owns the text that FailureHint hands out as a plain pointer.
struct Hint {
  pdf417::ErrorCode Code;
  // Has no full stop or line end, since Explain sets it after "try: " and ends the line itself.
  std::string Text;
};

// Option is held without its dashes: "col" becomes "--col". As a template it takes any parameter
// type that has this member.
template <typename Parameter>
std::string Opt(const Parameter& p) {
  return "--" + std::string(p.Option);
}

// Adding an entry here is enough for FailureHint to find it; a code left out just yields no hint.
std::vector<Hint> BuildHints() {
  // Option strings used in several sentences are built first; those needed once are made in place.
  const std::string cmode = Opt(param::kCompactionMode);
  const std::string ecl = Opt(param::kErrorCorrectionLevel);
  const std::string col = Opt(param::kDataColumns);
  const std::string row = Opt(param::kDataRows);
  const std::string width = Opt(param::kPictureWidth);
  const std::string height = Opt(param::kPictureHeight);
  const std::string xdim = Opt(param::kModuleWidth);
  const std::string y2x = Opt(param::kY2XRatio);
  const std::string index = Opt(param::kMacroSegmentIndex);
  const std::string count = Opt(param::kMacroSegmentCount);
  // Modes are named by label, so "automatic", "byte" and "text" must be labels kCompactionMode
  // has.
  auto mode = [](std::string_view label) { return param::Labelled(param::kCompactionMode, label); };

  // The order of entries has no meaning as long as each code stands once; of two with one code the
  // first would win. Automatic is dereferenced for kDataColumns and kDataRows, so both parameters
  // must keep such a value.
  return {
      {pdf417::kInvalidArgument, "the picture cannot be sized: use a larger " + xdim + " or " +
                                     y2x + ", or give " + width + " and " + height},
      {pdf417::kTextModeCharacters, "the data holds bytes text compaction cannot take: use " +
                                        cmode + " " + mode("automatic") + " or " + mode("byte")},
      {pdf417::kNumericModeCharacters, "the data holds more than digits: use " + cmode + " " +
                                           mode("automatic") + ", " + mode("text") + " or " +
                                           mode("byte")},
      {pdf417::kDataCountAbove928,
       "one symbol holds at most " + Decimal(pdf417::kMaxSymbolCodewords) +
           " codewords: lower the EC level (" + ecl +
           "), shorten the data, or use --split to spread it over Macro PDF417 segments"},
      {pdf417::kColumnsOutOfRange, "the columns needed for these rows are above " +
                                       Decimal(param::kDataColumns.Max) + ": give more rows (" +
                                       row + ") or set " + col},
      {pdf417::kRowsOutOfRange, "the rows needed are outside " + Decimal(param::kDataRows.Min) +
                                    ".." + Decimal(param::kDataRows.Max) + ": give more columns (" +
                                    col + ")"},
      {pdf417::kColumnsAndRowsNull,
       col + " " + Decimal(*param::kDataColumns.Automatic) + " needs " + row + ", and " + row +
           " " + Decimal(*param::kDataRows.Automatic) + " needs " + col + ": set one of them"},
      {pdf417::kDataTooLarge, Decimal(param::kDataRows.Max) +
                                  " rows are not enough: give more columns (" + col + ", up to " +
                                  Decimal(param::kDataColumns.Max) + "), lower the EC level (" +
                                  ecl + "), or use --split"},
      {pdf417::kGridTooSmall,
       "the grid " + col + " x " + row + " is too small: give more columns or rows, " +
           Decimal(*param::kDataColumns.Automatic) +
           " for either to let it grow, or lower the EC level (" + ecl + ")"},
      {pdf417::kColumnsTooLarge, "the picture is too narrow for one pixel per module: a larger " +
                                     width + " (or " + height + " when turned), fewer columns (" +
                                     col + "), or drop " + width + "/" + height +
                                     " to size it from " + xdim},
      {pdf417::kRowsTooLarge, "the rows do not fit the picture: a larger " + height + ", a lower " +
                                  y2x + ", more columns (" + col + "), or drop " + width + "/" +
                                  height + " to size it from " + xdim},
      {pdf417::kMacroSegmentIndex,
       index + " wants " + param::AcceptedValues(param::kMacroSegmentIndex)},
      {pdf417::kMacroIndexAboveCount, index + " must not exceed " + count + " (default " +
                                          Decimal(param::kMacroSegmentCount.Default) + ")"},
      {pdf417::kMacroFileId, Opt(param::kMacroFileId) +
                                 " wants # and groups of three digits 000.." +
                                 Decimal(pdf417::kMaxFileIdGroup) + " (as " +
                                 std::string(param::kMacroFileId.Default) + "), or only digits"},
      {pdf417::kMacroFileName, Opt(param::kMacroFileName) + ", " + Opt(param::kMacroSender) +
                                   " and " + Opt(param::kMacroAddressee) +
                                   " must be text compaction characters"},
      {pdf417::kMacroFileSize, Opt(param::kMacroFileSize) + " wants a number, " +
                                   Decimal(param::kMacroFileSize.Min) + " or more"},
      {pdf417::kMacroChecksum, Opt(param::kMacroChecksum) + " wants a number, " +
                                   Decimal(param::kMacroChecksum.Min) + " or more"},
      {pdf417::kMacroTimeStamp, Opt(param::kMacroTimeStamp) + " wants decimal digits only"},
      {pdf417::kCantInitializePng, "the picture is too large: a smaller " + xdim + " or " + y2x},
      {pdf417::kMacroSegmentCount,
       count + " wants " + param::AcceptedValues(param::kMacroSegmentCount)},
  };
}

}  // namespace

// The pointer leads into the static list and stays valid while that list lives, so callers must
// not free it.
const char* FailureHint(pdf417::ErrorCode code) {
  // Built once even when threads call together: the language guards the initialisation of a local
  // static. Const keeps the strings in place, as a later change could move them and break pointers
  // already given out.
  static const std::vector<Hint> hints = BuildHints();
  for (const Hint& hint : hints) {
    if (hint.Code == code) return hint.Text.c_str();
  }
  // A normal answer, not a failure: Explain then leaves out its "try" line.
  return nullptr;
}

}  // namespace cli
