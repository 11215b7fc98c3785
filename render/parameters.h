// The settings of a barcode as both front ends take them: for each, the name
// in a request of pdf417.cgi, the option of pdf417, the default and the
// accepted values, with the words the help page, the usage text and the
// messages give them. Defaults come from the barcode object and the picture,
// bounds from the encoder's limits, so that each fact stands in one place.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pdf417/defaults.h"
#include "pdf417/limits.h"
#include "render/picture_defaults.h"

namespace render::param {

// One accepted value of a whole-number setting and its word in the texts.
struct NamedValue {
  std::int32_t Value = 0;
  std::string_view Label = {};  // empty: the number speaks for itself
};

// What pdf417.cgi does with a number it does not accept (pdf417 refuses it
// with a usage error instead).
enum class RequestRule : std::uint8_t {
  KeepDefault,  // the setting keeps its default
  Fallback,     // the setting takes Fallback
  PassOn,       // any number is taken: the encoder checks it
  NonZeroSets,  // a flag: any number but 0 sets it
};

// Max of a setting without an upper bound.
inline constexpr std::int32_t kUnbounded = std::numeric_limits<std::int32_t>::max();

// A setting that takes a whole number. Accepted: the values of Choices when
// it lists them; otherwise Min..Max and Automatic, when there is one.
struct IntegerParameter {
  const char* Request = nullptr;  // request parameter; nullptr: pdf417.cgi has none
  std::string_view Option = {};   // option of pdf417, without "--"
  std::int32_t Default = 0;
  std::int32_t Min = 0;
  std::int32_t Max = 0;
  std::optional<std::int32_t> Automatic = std::nullopt;  // "let the encoder choose"
  std::span<const NamedValue> Choices = {};
  RequestRule Rule = RequestRule::KeepDefault;
  std::int32_t Fallback = 0;   // for RequestRule::Fallback
  std::string_view Unit = {};  // of an unbounded number ("pixels")

  constexpr bool Accepts(std::int64_t value) const {
    if (!Choices.empty()) {
      for (const NamedValue& choice : Choices) {
        if (choice.Value == value) return true;
      }
      return false;
    }
    return (value >= Min && value <= Max) || (Automatic && value == *Automatic);
  }

  // What pdf417.cgi takes for the request's number: nothing when the
  // setting keeps its default.
  constexpr std::optional<std::int32_t> FromRequest(std::int32_t value) const {
    switch (Rule) {
      case RequestRule::KeepDefault:
        if (Accepts(value)) return value;
        return std::nullopt;
      case RequestRule::Fallback: return Accepts(value) ? value : Fallback;
      case RequestRule::PassOn: return value;
      case RequestRule::NonZeroSets: return value != 0 ? 1 : 0;
    }
    return std::nullopt;
  }

  // The smallest and the largest accepted value.
  constexpr std::int32_t Lowest() const {
    if (!Choices.empty()) return Choices.front().Value;
    return Automatic && *Automatic < Min ? *Automatic : Min;
  }
  constexpr std::int32_t Highest() const {
    if (!Choices.empty()) return Choices.back().Value;
    return Automatic && *Automatic > Max ? *Automatic : Max;
  }
};

// A setting that takes a number with a fraction, above a bound.
struct RatioParameter {
  const char* Request = nullptr;
  std::string_view Option = {};
  double Default = 0.0;
  double Above = 0.0;

  constexpr bool Accepts(double value) const { return value > Above; }  // NaN is not
};

// A colour, given as RRGGBB; Default is 0x00BBGGRR like the barcode's colours.
struct ColourParameter {
  const char* Request = nullptr;
  std::string_view Option = {};
  std::uint32_t Default = 0;
  std::string_view DefaultName = {};  // "white"
};

// A text, taken as it stands (the encoder checks it).
struct TextParameter {
  const char* Request = nullptr;
  std::string_view Option = {};
  std::string_view Default = {};
};

inline constexpr NamedValue kCompactionModes[] = {
    {0, "automatic"}, {1, "text"}, {2, "numeric"}, {3, "byte"}};
inline constexpr NamedValue kCompactChoices[] = {{0, "normal"}, {1, "compact"}};
inline constexpr NamedValue kAngles[] = {{0}, {90}, {180}, {270}};
inline constexpr NamedValue kQuietChoices[] = {{0, "hide"}, {1, "show"}};
inline constexpr NamedValue kHorizontalAlignments[] = {{0, "left"}, {1, "centre"}, {2, "right"}};
inline constexpr NamedValue kVerticalAlignments[] = {{0, "top"}, {1, "centre"}, {2, "bottom"}};

// --- The picture ---
inline constexpr IntegerParameter kPictureWidth{
    .Request = "w", .Option = "width", .Default = kDefaultPictureWidth, .Min = 1,
    .Max = kMaxGivenSide};
inline constexpr IntegerParameter kPictureHeight{
    .Request = "h", .Option = "height", .Default = kDefaultPictureHeight, .Min = 1,
    .Max = kMaxGivenSide};
// Only in force when neither side is given.
inline constexpr IntegerParameter kModuleWidth{
    .Request = "xdim", .Option = "xdim", .Default = kDefaultModuleWidth, .Min = 1,
    .Max = kUnbounded, .Unit = "pixels"};

// --- The symbol ---
inline constexpr TextParameter kData{
    .Request = "data", .Option = "data", .Default = pdf417::kDefaultData};
inline constexpr IntegerParameter kCompactionMode{
    .Request = "cmode", .Option = "cmode", .Default = pdf417::kDefaultCompactionMode,
    .Choices = kCompactionModes, .Rule = RequestRule::Fallback, .Fallback = 0};
inline constexpr IntegerParameter kErrorCorrectionLevel{
    .Request = "ecl", .Option = "ecl", .Default = pdf417::kDefaultErrorCorrectionLevel,
    .Min = pdf417::kMinEcLevel, .Max = pdf417::kMaxEcLevel,
    .Automatic = pdf417::kAutomaticEcLevel};
inline constexpr IntegerParameter kDataColumns{
    .Request = "col", .Option = "col", .Default = pdf417::kDefaultDataColumns,
    .Min = pdf417::kMinColumns, .Max = pdf417::kMaxColumns, .Automatic = 0,
    .Rule = RequestRule::PassOn};
inline constexpr IntegerParameter kDataRows{
    .Request = "row", .Option = "row", .Default = pdf417::kDefaultDataRows,
    .Min = pdf417::kMinRows, .Max = pdf417::kMaxRows, .Automatic = 0,
    .Rule = RequestRule::PassOn};
inline constexpr IntegerParameter kCompactPDF{
    .Request = "cpdf", .Option = "cpdf", .Default = pdf417::kDefaultCompactPDF ? 1 : 0,
    .Choices = kCompactChoices, .Rule = RequestRule::NonZeroSets};

// --- Drawing ---
inline constexpr IntegerParameter kOrientation{
    .Request = "angle", .Option = "angle", .Default = pdf417::kDefaultOrientation,
    .Choices = kAngles};
inline constexpr IntegerParameter kQuietZone{
    .Request = "quiet", .Option = "quiet", .Default = pdf417::kDefaultQuietZone ? 1 : 0,
    .Choices = kQuietChoices, .Rule = RequestRule::NonZeroSets};
inline constexpr IntegerParameter kAlignH{
    .Request = "alignh", .Option = "alignh", .Default = pdf417::kDefaultAlignH,
    .Choices = kHorizontalAlignments};
inline constexpr IntegerParameter kAlignV{
    .Request = "alignv", .Option = "alignv", .Default = pdf417::kDefaultAlignV,
    .Choices = kVerticalAlignments};
inline constexpr ColourParameter kBackColor{
    .Request = "bcolor", .Option = "bcolor", .Default = pdf417::kDefaultBackColor,
    .DefaultName = "white"};
inline constexpr ColourParameter kForeColor{
    .Request = "fcolor", .Option = "fcolor", .Default = pdf417::kDefaultForeColor,
    .DefaultName = "black"};
inline constexpr RatioParameter kY2XRatio{
    .Request = "y2x", .Option = "y2x", .Default = pdf417::kDefaultY2XRatio, .Above = 0.0};

// --- Macro PDF417 (options of pdf417 only) ---
inline constexpr IntegerParameter kMacroSegmentIndex{
    .Option = "segment-index", .Default = pdf417::kDefaultMacroSegmentIndex,
    .Min = pdf417::kMinMacroSegment, .Max = pdf417::kMaxMacroSegments};
inline constexpr IntegerParameter kMacroSegmentCount{
    .Option = "segment-count", .Default = pdf417::kDefaultMacroSegmentCount,
    .Min = pdf417::kMinMacroSegment, .Max = pdf417::kMaxMacroSegments};
inline constexpr TextParameter kMacroFileId{
    .Option = "file-id", .Default = pdf417::kDefaultMacroFileId};
inline constexpr TextParameter kMacroFileName{.Option = "file-name"};
inline constexpr TextParameter kMacroTimeStamp{.Option = "time-stamp"};
inline constexpr TextParameter kMacroSender{.Option = "sender"};
inline constexpr TextParameter kMacroAddressee{.Option = "addressee"};
// Default: absent from the control block.
inline constexpr IntegerParameter kMacroFileSize{
    .Option = "file-size", .Default = pdf417::kDefaultMacroFileSize, .Min = 0,
    .Max = kUnbounded};
inline constexpr IntegerParameter kMacroChecksum{
    .Option = "checksum", .Default = pdf417::kDefaultMacroChecksum, .Min = 0,
    .Max = kUnbounded};

// --- Texts ---

// Decimal digits, with a minus for a negative number.
std::string Decimal(std::int64_t value);
// The shortest decimal text that reads back as `value`: "0", "2.5".
std::string Number(double value);
// A ratio as the help page and the usage text show a default: "4.0".
std::string RatioText(double value);

// The value of `p` with the label `label`, as "3 (byte)".
std::string Labelled(const IntegerParameter& p, std::string_view label);

// The accepted values as pdf417's messages name them: "MIN to MAX",
// "0 (automatic) to MAX", "0 (left), 1 (centre) or 2 (right)",
// "a whole number of pixels, 1 or more", "a number above 0".
std::string AcceptedValues(const IntegerParameter& p);
std::string AcceptedValues(const RatioParameter& p);

}  // namespace render::param
