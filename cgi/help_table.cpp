#include "cgi/help_table.h"

namespace cgi {

const std::array<HelpRow, 18> kHelpRows = {{
    {"w", "PDF417 picture width.", "", false, "200"},
    {"h", "PDF417 picture height.", "", false, "100"},
    {"xdim", "PDF417 X-Dimension.",
     "This parameter makes sense only if the <i>w</i> and <i>h</i> parameters are not used.",
     false, "2"},
    {"data", "Sets the data that is to be encoded in the PDF417.", "DataToEncode", true,
     "1234567"},
    {"cmode", "PDF417 Compaction mode.<br />Possible values: 0...3", "CompactionMode", true, "0"},
    {"ecl", "PDF417 Error Correction Level.<br />Possible values: 0...9", "ErrorCorrectionLevel",
     true, "9"},
    {"col", "Data Columns.<br />Possible values: 0(auto)...30", "DataColumns", true, "3"},
    {"row", "Data Rows.<br />Possible values: 0(auto), 3...90", "DataRows", true, "0"},
    {"cpdf", "Compact PDF.<br />Possible values: 0(normal PDF417) or 1(compact)", "CompactPDF",
     true, "0"},
    {"angle", "Orientation of the PDF417 bar code.<br />Possible values: 0, 90, 180, 270",
     "Orientation", true, "0"},
    {"quiet", "Show quiet zones.<br />Possible values: 0(hide) or 1(show)", "QuietZone", true,
     "1"},
    {"alignh", "Horizontal barcode alignment.<br />Possible values: 0...2", "AlignH", true, "1"},
    {"alignv", "Vertical barcode alignment.<br />Possible values: 0...2", "AlignV", true, "1"},
    {"bcolor",
     "Background color.<br />Possible values: 000000...ffffff<br />The color must be presented "
     "as RGB, i.e. you should specify the value ff0000 for the red color.",
     "BackColor", true, "ffffff (white)"},
    {"fcolor", "Foreground color.<br />Possible values: 000000...ffffff", "ForeColor", true,
     "000000 (black)"},
    {"y2x", "PDF417 Y to X Ratio.", "Y2XRatio", true, "4.0"},
    {"help", "Displays information about our Quadrel generator. See below.", "", false, ""},
    {"debug", "Displays information about the error. See below.", "", false, ""},
}};

}  // namespace cgi
