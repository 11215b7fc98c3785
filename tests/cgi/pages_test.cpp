/*
 * Pins the text that clients see: the message for each error code, the error page and the help
 * page. Messages are checked through a table, while both pages are compared byte for byte with
 * literals kept in this test. The tests that run the real program build their expected pages with
 * the same writers, so these literals are what fixes the wording for them as well. A deliberate
 * change to a message, default value or parameter range has to be made here too.
 */
#include "cgi/pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// A code and its exact message, punctuation included.
struct TextCase {
  cgi::ErrorCode code;
  const char* text;
};

// Codes 0 to 28 are listed without a gap, so a message that slips to a neighbouring code shows up.
// Code 29 is the first past that run and 0xFFFFFFFF the largest 32-bit value; both fall back to
// the unknown-error text, which 16 has as well. 0xC0050219 lies far outside the run yet has a
// message of its own, so a lookup by small index alone would not pass. The message for 28 ends
// without a full stop, unlike the others.
const TextCase kTextCases[] = {
    {0, "Ok."},
    {1, "Error: Invalid argument."},
    {2, "Error: Fail."},
    {3, "Error: Invalid compaction mode."},
    {4, "Error: Invalid data to encode."},
    {5, "Error: Some of the characters cannot be encoded in the TEXT mode."},
    {6, "Error: Some of the characters cannot be encoded in the NUMERIC mode."},
    {7, "Error: Data count above 928."},
    {8, "Error: Columns number should be from 1 to 30 (or 0-auto)."},
    {9, "Error: Rows number should be from 3 to 90 (or 0-auto)."},
    {10, "Error: Columns and rows cannot be null."},
    {11, "Error: Data to encode too large."},
    {12, "Error: The data cannot be encoded in these column and row numbers."},
    {13, "Error: Data cannot be encoded in this size."},
    {14, "Error: Columns number too large (or increase width/height)."},
    {15, "Error: Rows number too large (or increase height/width)."},
    {16, "Error: Unknown error."},
    {17, "Error: Invalid Macro PDF segment index."},
    {18, "Error: Macro PDF segment index cant be higher than segment count."},
    {19, "Error: Invalid Macro PDF File ID."},
    {20, "Error: Invalid Macro PDF File Name."},
    {21, "Error: Invalid Macro PDF File size."},
    {22, "Error: Invalid Macro PDF File checksum."},
    {23, "Error: Invalid Macro PDF time stamp."},
    {24, "Error: Output file name cant be empty."},
    {25, "Error: Cant open output file."},
    {26, "Error: Cant close output file."},
    {27, "Error: Unknown exception."},
    {28, "Error: Cant initialize PNG creator"},
    {29, "Error: Unknown error."},
    {0xC0050219u, "Error: Invalid Macro PDF segment count."},
    {0xFFFFFFFFu, "Error: Unknown error."},
};

// Compares the characters, not the pointers, and goes on after a mismatch so that one run lists
// each wrong code.
TEST(ErrorText, EveryCode) {
  for (const TextCase& c : kTextCases) {
    EXPECT_STREQ(cgi::ErrorText(c.code), c.text) << "code " << c.code;
  }
}

TEST(WriteErrorPage, ExactBytes) {
  // Text already in the string must survive: the writer appends and does not overwrite. A caller
  // that wants only the page has to pass an empty string.
  std::string page = "kept:";
  // The message for 28 has no full stop, so the expected page also shows that the text goes in
  // unchanged, with nothing added before the closing tag.
  cgi::WriteErrorPage(28, page);
  EXPECT_EQ(page,
            "kept:Content-type: text/html\n\n"
            "<html><head><title>Quadrel application</title></head><body>\n"
            "<b><font color='#ff0000'>Error: Cant initialize PNG creator</font></b>\n"
            "</body></html>\n");
}

// The whole page, written out independently of the code that makes it.
const char kHelpPage[] =
    "Content-type: text/html\n\n"
    "<html><head><title>Quadrel application</title><STYLE type='text/css'>td {font-size:11px; "
    "font-family:Verdana,Arial; color:000000; font-weight:300; font-style:normal; "
    "text-decoration:none}</STYLE></head><body>\n"
    "<b>Quadrel Application. Version 1.2</b><br><br>\n"
    "For more information please click <a href='../docs/index.html'>Quadrel Application</a>."
    "<br><br>Our barcode CGI generators understand both GET and POST requests.<br><br>"
    "<table width=640 cellSpacing=1 cellPadding=4 border=0>"
    "<tr bgcolor='#DFDFE5'><td><b>Parameter Name</b></td><td><b>Description</b></td>"
    "<td><b>Corresponding property of <a href='../docs/properties.html'>Barlatch</a></b></td>"
    "<td><b>Default value</b></td></tr>"
    "<tr bgcolor='#F3F3F5'><td>w</td><td>PDF417 picture width.</td><td></td><td>200</td></tr>"
    "<tr bgcolor='#F3F3F5'><td>h</td><td>PDF417 picture height.</td><td></td><td>100</td></tr>"
    "<tr bgcolor='#F3F3F5'><td>xdim</td><td>PDF417 X-Dimension.</td><td>This parameter makes "
    "sense only if the <i>w</i> and <i>h</i> parameters are not used.</td><td>2</td></tr>"
    "<tr bgcolor='#F3F3F5'><td>data</td><td>Sets the data that is to be encoded in the "
    "PDF417.</td><td><a href='../docs/properties.html#DataToEncode'>DataToEncode</a></td>"
    "<td>1234567</td></tr>"
    "<tr bgcolor='#F3F3F5'><td>cmode</td><td>PDF417 Compaction mode.<br />Possible values: "
    "0...3</td><td><a href='../docs/properties.html#CompactionMode'>CompactionMode</a></td>"
    "<td>0</td></tr>"
    "<tr bgcolor='#F3F3F5'><td>ecl</td><td>PDF417 Error Correction Level.<br />Possible "
    "values: 0...9</td><td><a href='../docs/properties.html#ErrorCorrectionLevel'>"
    "ErrorCorrectionLevel</a></td><td>9</td></tr>"
    "<tr bgcolor='#F3F3F5'><td>col</td><td>Data Columns.<br />Possible values: 0(auto)...30"
    "</td><td><a href='../docs/properties.html#DataColumns'>DataColumns</a></td><td>3</td></tr>"
    "<tr bgcolor='#F3F3F5'><td>row</td><td>Data Rows.<br />Possible values: 0(auto), 3...90"
    "</td><td><a href='../docs/properties.html#DataRows'>DataRows</a></td><td>0</td></tr>"
    "<tr bgcolor='#F3F3F5'><td>cpdf</td><td>Compact PDF.<br />Possible values: 0(normal "
    "PDF417) or 1(compact)</td><td><a href='../docs/properties.html#CompactPDF'>CompactPDF</a>"
    "</td><td>0</td></tr>"
    "<tr bgcolor='#F3F3F5'><td>angle</td><td>Orientation of the PDF417 bar code.<br />Possible "
    "values: 0, 90, 180, 270</td><td><a href='../docs/properties.html#Orientation'>Orientation"
    "</a></td><td>0</td></tr>"
    "<tr bgcolor='#F3F3F5'><td>quiet</td><td>Show quiet zones.<br />Possible values: 0(hide) "
    "or 1(show)</td><td><a href='../docs/properties.html#QuietZone'>QuietZone</a></td>"
    "<td>1</td></tr>"
    "<tr bgcolor='#F3F3F5'><td>alignh</td><td>Horizontal barcode alignment.<br />Possible "
    "values: 0...2</td><td><a href='../docs/properties.html#AlignH'>AlignH</a></td>"
    "<td>1</td></tr>"
    "<tr bgcolor='#F3F3F5'><td>alignv</td><td>Vertical barcode alignment.<br />Possible "
    "values: 0...2</td><td><a href='../docs/properties.html#AlignV'>AlignV</a></td>"
    "<td>1</td></tr>"
    "<tr bgcolor='#F3F3F5'><td>bcolor</td><td>Background color.<br />Possible values: "
    "000000...ffffff<br />The color must be presented as RGB, i.e. you should specify the "
    "value ff0000 for the red color.</td><td><a href='../docs/properties.html#BackColor'>"
    "BackColor</a></td><td>ffffff (white)</td></tr>"
    "<tr bgcolor='#F3F3F5'><td>fcolor</td><td>Foreground color.<br />Possible values: "
    "000000...ffffff</td><td><a href='../docs/properties.html#ForeColor'>ForeColor</a></td>"
    "<td>000000 (black)</td></tr>"
    "<tr bgcolor='#F3F3F5'><td>y2x</td><td>PDF417 Y to X Ratio.</td><td><a "
    "href='../docs/properties.html#Y2XRatio'>Y2XRatio</a></td><td>4.0</td></tr>"
    "<tr bgcolor='#F3F3F5'><td>help</td><td>Displays information about our Quadrel generator. "
    "See below.</td><td></td><td></td></tr>"
    "<tr bgcolor='#F3F3F5'><td>debug</td><td>Displays information about the error. See below."
    "</td><td></td><td></td></tr>"
    "</table></body></html>\n";

// Starts from an empty string, so the result is the page alone, header included. A failure here
// with the shape test still passing points to a change in wording rather than in structure.
TEST(WriteHelpPage, ExactBytes) {
  std::string page;
  cgi::WriteHelpPage(page);
  EXPECT_EQ(page, kHelpPage);
}

// Looks at structure only, so that a failure says what kind of thing broke, which a mismatch of
// the whole page does not.
TEST(WriteHelpPage, ShapeOfThePage) {
  std::string page;
  cgi::WriteHelpPage(page);
  // Cuts off the header by its length without checking its content; the exact comparison does
  // that. Its two line ends must go, or the count below would be 5 instead of 3.
  const std::string body = page.substr(std::string("Content-type: text/html\n\n").size());
  // One line end after the opening body tag, one after the version line and one after the closing
  // html tag. The table itself is a single line.
  EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 3);
  // The page has no percent sign of its own, so a printf-style placeholder left unfilled would be
  // caught here.
  EXPECT_EQ(body.find('%'), std::string::npos);
  std::size_t rows = 0;
  // Counts parameter rows by their background colour; the heading row has a different one and is
  // not counted. Stepping one past each match is what moves the search on, since searching again
  // from the same position would find the same row forever.
  for (std::size_t at = 0; (at = body.find("<tr bgcolor='#F3F3F5'>", at)) != std::string::npos; ++at) ++rows;
  // Sixteen picture and symbol settings, from w to y2x, plus help and debug. A new parameter
  // raises this number and needs its row in the literal page.
  EXPECT_EQ(rows, 18u);
}

}  // namespace
