/*
 * Turns request texts into BarcodeSettings and compares the result with an expected object, field
 * by field. Each table row holds only its difference from the defaults, which is applied to a
 * fresh BarcodeSettings to build the expectation. Both sides therefore start from the same default
 * values, and a changed default would go unnoticed by the table. A second test closes that gap by
 * comparing the defaults with literal values.
 */
#include "cgi/request_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using render::BarcodeSettings;

// An empty change means that the request must leave the settings at their defaults, whether a
// value was refused or happens to equal the default.
struct SettingsCase {
  const char* query;
  std::function<void(BarcodeSettings&)> change;  // expected change from the defaults
  const char* note;
};

// Several rows depend on position or on another parameter. An empty data= counts as given only
// when something follows it, as in data=&w=0. A valid w or h sets SizeGiven and makes xdim
// ignored, while a refused w=700 leaves SizeGiven false and xdim=5 applies. Row and column numbers
// are stored without a range check here, so 31 and -4 come through. Short colours are filled with
// zeros on the left: fff is 000fff, bytes 00 0F FF, stored as 0xFF0F00.
const SettingsCase kCases[] = {
    {"", [](BarcodeSettings&) {}, "defaults"},
    {"data=Hello+World%21", [](BarcodeSettings& s) { s.Data = "Hello World!"; }, ""},
    {"data=&w=0", [](BarcodeSettings& s) { s.Data = ""; }, "empty data is kept empty"},
    {"data=", [](BarcodeSettings&) {}, "a final '=' is not found: default data"},
    {"w=300", [](BarcodeSettings& s) { s.PictureWidth = 300; s.SizeGiven = true; }, ""},
    {"h=50", [](BarcodeSettings& s) { s.PictureHeight = 50; s.SizeGiven = true; }, ""},
    {"w=1&h=699", [](BarcodeSettings& s) { s.PictureWidth = 1; s.PictureHeight = 699; s.SizeGiven = true; }, "bounds"},
    {"w=700", [](BarcodeSettings&) {}, "700 is out"},
    {"w=0&h=abc", [](BarcodeSettings&) {}, ""},
    {"w=-5", [](BarcodeSettings&) {}, ""},
    {"w=99999999999999", [](BarcodeSettings&) {}, "saturates, then out of range"},
    {"xdim=3", [](BarcodeSettings& s) { s.ModuleWidth = 3; }, ""},
    {"xdim=2.9", [](BarcodeSettings&) {}, "atoi gives 2"},
    {"xdim=0", [](BarcodeSettings&) {}, ""},
    {"xdim=-2", [](BarcodeSettings&) {}, ""},
    {"xdim=abc", [](BarcodeSettings&) {}, ""},
    {"xdim=5&w=300", [](BarcodeSettings& s) { s.PictureWidth = 300; s.SizeGiven = true; }, "xdim ignored with a size"},
    {"xdim=5&w=700", [](BarcodeSettings& s) { s.ModuleWidth = 5; }, "a refused w leaves xdim in force"},
    {"cmode=2", [](BarcodeSettings& s) { s.CompactionMode = 2; }, ""},
    {"cmode=7", [](BarcodeSettings&) {}, "replaced by 0"},
    {"cmode=3&cmode=-1", [](BarcodeSettings& s) { s.CompactionMode = 3; }, "leftmost wins"},
    {"cmode=-1", [](BarcodeSettings&) {}, "replaced by 0"},
    {"ecl=0", [](BarcodeSettings& s) { s.ErrorCorrectionLevel = 0; }, ""},
    {"ecl=10", [](BarcodeSettings&) {}, "ignored"},
    {"col=0&row=0", [](BarcodeSettings& s) { s.DataColumns = 0; }, "any number"},
    {"col=31&row=-4", [](BarcodeSettings& s) { s.DataColumns = 31; s.DataRows = -4; }, ""},
    {"cpdf=yes", [](BarcodeSettings&) {}, "atoi gives 0"},
    {"cpdf=2", [](BarcodeSettings& s) { s.CompactPDF = true; }, ""},
    {"angle=90", [](BarcodeSettings& s) { s.Orientation = 90; }, ""},
    {"angle=270", [](BarcodeSettings& s) { s.Orientation = 270; }, ""},
    {"angle=45", [](BarcodeSettings&) {}, ""},
    {"angle=-90", [](BarcodeSettings&) {}, ""},
    {"quiet=no", [](BarcodeSettings& s) { s.QuietZone = false; }, "atoi gives 0"},
    {"quiet=0", [](BarcodeSettings& s) { s.QuietZone = false; }, ""},
    {"alignh=0&alignv=2", [](BarcodeSettings& s) { s.AlignH = 0; s.AlignV = 2; }, ""},
    {"alignh=3&alignv=-1", [](BarcodeSettings&) {}, "ignored"},
    {"bcolor=ff0000", [](BarcodeSettings& s) { s.BackColor = 0x0000FF; }, "red"},
    {"bcolor=fff", [](BarcodeSettings& s) { s.BackColor = 0xFF0F00; }, ""},
    {"bcolor=%23ff0000", [](BarcodeSettings& s) { s.BackColor = 0; }, "decoded '#' gives black"},
    {"bcolor=&x=1", [](BarcodeSettings& s) { s.BackColor = 0; }, "empty gives black"},
    {"fcolor=0000ff", [](BarcodeSettings& s) { s.ForeColor = 0xFF0000; }, "blue"},
    {"y2x=2.5", [](BarcodeSettings& s) { s.Y2XRatio = 2.5; }, ""},
    {"y2x=0", [](BarcodeSettings&) {}, ""},
    {"y2x=-1", [](BarcodeSettings&) {}, ""},
    {"y2x=abc", [](BarcodeSettings&) {}, ""},
    {"y2x=nan", [](BarcodeSettings&) {}, "NaN is not above 0"},
};

// EXPECT is used throughout so that one run reports every differing field. A field added to
// BarcodeSettings must be added here as well, or a difference in it stays unseen.
void ExpectSame(const BarcodeSettings& got, const BarcodeSettings& want) {
  EXPECT_EQ(got.PictureWidth, want.PictureWidth);
  EXPECT_EQ(got.PictureHeight, want.PictureHeight);
  EXPECT_EQ(got.SizeGiven, want.SizeGiven);
  EXPECT_EQ(got.Data, want.Data);
  EXPECT_EQ(got.CompactionMode, want.CompactionMode);
  EXPECT_EQ(got.ErrorCorrectionLevel, want.ErrorCorrectionLevel);
  EXPECT_EQ(got.DataColumns, want.DataColumns);
  EXPECT_EQ(got.DataRows, want.DataRows);
  EXPECT_EQ(got.CompactPDF, want.CompactPDF);
  EXPECT_EQ(got.Orientation, want.Orientation);
  EXPECT_EQ(got.QuietZone, want.QuietZone);
  EXPECT_EQ(got.AlignH, want.AlignH);
  EXPECT_EQ(got.AlignV, want.AlignV);
  EXPECT_EQ(got.BackColor, want.BackColor);
  EXPECT_EQ(got.ForeColor, want.ForeColor);
  // Exact comparison of doubles works here because the values in use, 2.5 and 4.0, have exact
  // binary forms.
  EXPECT_EQ(got.Y2XRatio, want.Y2XRatio);
  EXPECT_EQ(got.ModuleWidth, want.ModuleWidth);
}

TEST(ReadSettings, Table) {
  for (const SettingsCase& c : kCases) {
    SCOPED_TRACE(std::string(c.query) + "  " + c.note);
    cgi::RequestParams params(c.query);
    // Starts from the defaults again for each row, so that no change carries over from the row
    // before.
    BarcodeSettings want;
    c.change(want);
    ExpectSame(cgi::ReadSettings(params), want);
  }
}

// Literal values are repeated on purpose: this is the one place in the file where a changed
// default shows up.
TEST(ReadSettings, DefaultsAreThoseOfTheRequestTable) {
  const BarcodeSettings s;
  EXPECT_EQ(s.PictureWidth, 200);
  EXPECT_EQ(s.PictureHeight, 100);
  EXPECT_FALSE(s.SizeGiven);
  EXPECT_EQ(s.Data, "1234567");
  EXPECT_EQ(s.CompactionMode, 0);
  // 9 lies above the highest PDF417 level, 8, and stands for automatic choice; a refused ecl
  // leaves it in place.
  EXPECT_EQ(s.ErrorCorrectionLevel, 9);
  EXPECT_EQ(s.DataColumns, 3);
  EXPECT_EQ(s.DataRows, 0);
  EXPECT_FALSE(s.CompactPDF);
  EXPECT_EQ(s.Orientation, 0);
  EXPECT_TRUE(s.QuietZone);
  EXPECT_EQ(s.AlignH, 1);
  EXPECT_EQ(s.AlignV, 1);
  EXPECT_EQ(s.BackColor, 0xFFFFFFu);
  EXPECT_EQ(s.ForeColor, 0u);
  // Together with the module width of 2 this gives a row height of 8 pixels.
  EXPECT_EQ(s.Y2XRatio, 4.0);
  EXPECT_EQ(s.ModuleWidth, 2);
}

}  // namespace
