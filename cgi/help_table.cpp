/*
 * Builds the parameter table of the help page, in the order the page shows it. The small
 * formatters turn entries of the parameter table into text, so a changed default, or a changed
 * range or choice list that a row formats, reaches the page by itself; wording typed into a
 * description, such as the values of the on/off parameters, does not follow. The rows hold strings
 * and are filled during static initialisation, so also in runs that never show the page.
 */
#include "cgi/help_table.h"

#include "render/colour.h"
#include "render/parameters.h"

namespace cgi {

namespace {

namespace param = render::param;
using param::Decimal;

// The page's own words stand here as they are shown; the names, defaults and
// accepted values come from the parameter table.
std::string PossibleValues(std::string_view title, const std::string& values) {
  return std::string(title) + "<br />Possible values: " + values;
}

std::string Span(std::int32_t low, std::int32_t high) {
  return Decimal(low) + "..." + Decimal(high);
}

// Shows the whole accepted range from Lowest() to Highest(). The row for data rows passes Min and
// Max to the overload above instead, because it lists its automatic value apart.
std::string Span(const param::IntegerParameter& p) { return Span(p.Lowest(), p.Highest()); }

std::string Listed(const param::IntegerParameter& p) {
  std::string out;
  for (const param::NamedValue& choice : p.Choices) {
    // The separator goes in front of each value but the first: choices 0, 90 and 180 would give
    // "0, 90, 180", and an empty list gives empty text.
    if (!out.empty()) out += ", ";
    out += Decimal(choice.Value);
  }
  return out;
}

// Automatic is dereferenced without a test, so p must be a parameter that has an automatic value;
// a value of 0 would read "0(auto)".
std::string Auto(const param::IntegerParameter& p) { return Decimal(*p.Automatic) + "(auto)"; }

std::string Colour(const param::ColourParameter& p) {
  return render::RgbHex(p.Default) + " (" + std::string(p.DefaultName) + ")";
}

}  // namespace

// The size is repeated in the header, so a new row needs both counts raised; a count left too high
// still compiles and shows up as empty rows. Parameter and Property are views, and what they point
// to must outlive the table, as literals do.
const std::array<HelpRow, 18> kHelpRows = {{
    {param::kPictureWidth.Request, "PDF417 picture width.", "", false,
     Decimal(param::kPictureWidth.Default)},
    {param::kPictureHeight.Request, "PDF417 picture height.", "", false,
     Decimal(param::kPictureHeight.Default)},
    {param::kModuleWidth.Request, "PDF417 X-Dimension.",
     "This parameter makes sense only if the <i>w</i> and <i>h</i> parameters are not used.",
     false, Decimal(param::kModuleWidth.Default)},
    {param::kData.Request, "Sets the data that is to be encoded in the PDF417.", "DataToEncode",
     true, std::string(param::kData.Default)},
    {param::kCompactionMode.Request,
     PossibleValues("PDF417 Compaction mode.", Span(param::kCompactionMode)), "CompactionMode",
     true, Decimal(param::kCompactionMode.Default)},
    {param::kErrorCorrectionLevel.Request,
     PossibleValues("PDF417 Error Correction Level.", Span(param::kErrorCorrectionLevel)),
     "ErrorCorrectionLevel", true, Decimal(param::kErrorCorrectionLevel.Default)},
    {param::kDataColumns.Request,
     PossibleValues("Data Columns.",
                    Auto(param::kDataColumns) + "..." + Decimal(param::kDataColumns.Max)),
     "DataColumns", true, Decimal(param::kDataColumns.Default)},
    {param::kDataRows.Request,
     PossibleValues("Data Rows.", Auto(param::kDataRows) + ", " +
                                      Span(param::kDataRows.Min, param::kDataRows.Max)),
     "DataRows", true, Decimal(param::kDataRows.Default)},
    {param::kCompactPDF.Request,
     "Compact PDF.<br />Possible values: 0(normal PDF417) or 1(compact)", "CompactPDF", true,
     Decimal(param::kCompactPDF.Default)},
    {param::kOrientation.Request,
     PossibleValues("Orientation of the PDF417 bar code.", Listed(param::kOrientation)),
     "Orientation", true, Decimal(param::kOrientation.Default)},
    {param::kQuietZone.Request, "Show quiet zones.<br />Possible values: 0(hide) or 1(show)",
     "QuietZone", true, Decimal(param::kQuietZone.Default)},
    {param::kAlignH.Request, PossibleValues("Horizontal barcode alignment.", Span(param::kAlignH)),
     "AlignH", true, Decimal(param::kAlignH.Default)},
    {param::kAlignV.Request, PossibleValues("Vertical barcode alignment.", Span(param::kAlignV)),
     "AlignV", true, Decimal(param::kAlignV.Default)},
    {param::kBackColor.Request,
     "Background color.<br />Possible values: 000000...ffffff<br />The color must be presented "
     "as RGB, i.e. you should specify the value ff0000 for the red color.",
     "BackColor", true, Colour(param::kBackColor)},
    {param::kForeColor.Request, "Foreground color.<br />Possible values: 000000...ffffff",
     "ForeColor", true, Colour(param::kForeColor)},
    {param::kY2XRatio.Request, "PDF417 Y to X Ratio.", "Y2XRatio", true,
     param::RatioText(param::kY2XRatio.Default)},
    {"help", "Displays information about our Quadrel generator. See below.", "", false, ""},
    {"debug", "Displays information about the error. See below.", "", false, ""},
}};

}  // namespace cgi
