// The image response: header, PNG structure, picture size and colours.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "cgi_run.h"
#include "support/png_inspect.h"

namespace {

using cgitest::GetEnv;

// Returns only the PNG bytes of a GET response. EXPECT is used because an ASSERT cannot appear in
// a function that returns a value; after a bad exit status the caller still gets whatever PngOf
// yields and fails on it in turn.
std::string ImageFor(const std::string& query) {
  const testsupport::ProcessResult r = cgitest::RunCgi(GetEnv(query));
  EXPECT_EQ(r.ExitStatus, 0) << query;
  return cgitest::PngOf(r.Stdout);
}

TEST(PngResponse, HeaderThenAWellFormedPng) {
  const testsupport::ProcessResult r = cgitest::RunCgi(GetEnv(""));
  ASSERT_EQ(r.ExitStatus, 0);
  // With a start position of 0, rfind can match only at the first byte, so this is a prefix test:
  // one stray byte before the header fails it.
  ASSERT_EQ(r.Stdout.rfind("Content-type: image/png\n\n\x89PNG\r\n\x1a\n", 0), 0u);
  const testsupport::PngFile file = testsupport::ParsePng(cgitest::PngOf(r.Stdout));
  EXPECT_TRUE(file.signatureValid);
  EXPECT_TRUE(file.AllCrcValid());
  EXPECT_EQ(file.strayBytes, 0u);

  std::vector<std::string> types = file.Types();
  // Eight leading chunks, one IDAT and IEND make ten. The check also keeps types.begin() + 8 below
  // within the vector.
  ASSERT_GE(types.size(), 10u);
  const std::vector<std::string> head(types.begin(), types.begin() + 8);
  EXPECT_EQ(head, (std::vector<std::string>{"IHDR", "gAMA", "tIME", "tEXt", "tEXt", "tEXt", "tEXt",
                                            "tEXt"}));
  EXPECT_EQ(types.back(), "IEND");
  // The bound i + 1 < size() leaves out the last chunk, already checked as IEND, so nothing but
  // IDAT may stand between the head and the end.
  for (std::size_t i = 8; i + 1 < types.size(); ++i) EXPECT_EQ(types[i], "IDAT");

  testsupport::PngHeader header;
  ASSERT_TRUE(testsupport::ReadHeader(file, header));
  EXPECT_EQ(header.bitDepth, 8);
  EXPECT_EQ(header.colourType, 2);
  EXPECT_EQ(header.interlace, 0);
  // The explicit length is needed because the literal starts with zero bytes and would otherwise
  // give an empty string. gAMA holds the gamma times 100000, so 50000 means 0.5.
  EXPECT_EQ(file.Find("gAMA")->data, std::string("\x00\x00\xc3\x50", 4));  // 50000
  // A tIME chunk has a two-byte year and one byte each for month, day, hour, minute and second.
  EXPECT_EQ(file.Find("tIME")->data.size(), 7u);

  const auto texts = file.Texts();
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0], (std::pair<std::string, std::string>{"Title", "Title_Text"}));
  EXPECT_EQ(texts[1], (std::pair<std::string, std::string>{"Author", "Author_Text"}));
  EXPECT_EQ(texts[2], (std::pair<std::string, std::string>{"Description", "Description_Text"}));
  EXPECT_EQ(texts[3].first, "Creation Time");
  // regex_match must cover the whole text. The day has no leading zero, the seconds pattern leaves
  // room for a leap second, and the zone is fixed at +0000.
  EXPECT_TRUE(std::regex_match(
      texts[3].second,
      std::regex(R"([1-9][0-9]? (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-9]{4} )"
                 R"([0-2][0-9]:[0-5][0-9]:[0-6][0-9] \+0000)")))
      << texts[3].second;
  EXPECT_EQ(texts[4], (std::pair<std::string, std::string>{"Software", "Software_Text"}));

  const testsupport::DecodedPng png = testsupport::DecodeRgb(cgitest::PngOf(r.Stdout));
  EXPECT_TRUE(png.ok) << png.error;
}

struct SizeCase {
  const char* query;
  std::uint32_t width;
  std::uint32_t height;
  const char* note;
};

// Three data columns make 120 modules and the quiet zones add two modules on each side, so the
// width is 124 x module. The height is rows x trunc(ratio x module) + 4 x module: 5 x 8 + 8 = 48
// by default, 5 x 5 + 8 = 33 for y2x=2.5. A given width or height replaces this sum altogether.
const SizeCase kSizeCases[] = {
    {"", 248, 48, "3 columns, 5 rows, module 2, row 8, quiet zones 4"},
    {"w=300", 300, 100, "a side not given keeps its default"},
    {"h=50", 200, 50, ""},
    {"w=300&h=150", 300, 150, ""},
    {"w=699&h=699", 699, 699, "largest given size"},
    {"w=700", 248, 48, "700 ignored: sized from xdim"},
    {"w=0&h=abc", 248, 48, ""},
    {"w=300&xdim=3", 300, 100, "xdim ignored with a given size"},
    {"xdim=3", 372, 72, "module 3: 3 x 124, 12 x 5 + 12"},
    {"xdim=2.9", 248, 48, "atoi: module 2"},
    {"xdim=0", 248, 48, ""},
    {"xdim=-2", 248, 48, ""},
    {"xdim=abc", 248, 48, ""},
    {"angle=90", 48, 248, "rows run vertically"},
    {"angle=180", 248, 48, ""},
    {"quiet=0", 240, 40, "no quiet zones"},
    {"cpdf=1", 180, 48, "compact: 86 modules plus the quiet zones"},
    {"cpdf=yes", 248, 48, "atoi gives 0: normal symbol"},
    {"y2x=2.5", 248, 33, "row height trunc(2.5 x 2) = 5"},
    {"y2x=0&xdim=1", 124, 24, "y2x=0 ignored: ratio 4"},
};

TEST(PngResponse, PictureSizes) {
  for (const SizeCase& c : kSizeCases) {
    SCOPED_TRACE(std::string(c.query) + "  " + c.note);
    const testsupport::PngFile file = testsupport::ParsePng(ImageFor(c.query));
    testsupport::PngHeader header;
    // ASSERT ends the whole test here, as the sizes below mean nothing without a header.
    ASSERT_TRUE(testsupport::ReadHeader(file, header));
    EXPECT_EQ(header.width, c.width);
    EXPECT_EQ(header.height, c.height);
  }
}

// Colours are packed with red in the lowest byte, the reverse of the request's rrggbb order:
// 123456 has the bytes 12 34 56 and is compared as 0x563412.
struct ColourCase {
  const char* query;
  std::uint32_t background;  // pixel (0, 0), in the quiet zone
  std::uint32_t bar;         // pixel (5, 5), inside the first start bar
  const char* note;
};

const ColourCase kColourCases[] = {
    {"", 0xFFFFFF, 0x000000, "white and black"},
    {"bcolor=ff0000", 0x0000FF, 0x000000, "red background: bytes FF 00 00"},
    {"bcolor=fff", 0xFF0F00, 0x000000, "0x000fff: bytes 00 0F FF"},
    {"bcolor=%23ff0000", 0x000000, 0x000000, "a leading '#' gives black"},
    {"bcolor=&x=1", 0x000000, 0x000000, "empty gives black"},
    {"fcolor=0000ff&bcolor=ffff00", 0x00FFFF, 0xFF0000, "blue on yellow"},
    {"fcolor=123456", 0xFFFFFF, 0x563412, ""},
};

TEST(PngResponse, Colours) {
  for (const ColourCase& c : kColourCases) {
    SCOPED_TRACE(std::string(c.query) + "  " + c.note);
    const testsupport::DecodedPng png = testsupport::DecodeRgb(ImageFor(c.query));
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_EQ(png.image.Colour(0, 0), c.background);
    // The opposite corner lies in the quiet zone too, which shows that the background reaches the
    // far edges.
    EXPECT_EQ(png.image.Colour(png.image.width - 1, png.image.height - 1), c.background);
    // At the default module width the quiet zone takes pixels 0 to 3, so column 5 is the second
    // pixel of the start bar.
    EXPECT_EQ(png.image.Colour(5, 5), c.bar);
  }
}

// Reads the three bytes of a pixel directly, without the packing that Colour() applies, so that
// swapped red and blue cannot cancel out between the two.
TEST(PngResponse, RedBackgroundBytes) {
  const testsupport::DecodedPng png = testsupport::DecodeRgb(ImageFor("bcolor=ff0000"));
  ASSERT_TRUE(png.ok) << png.error;
  const std::uint8_t* p = png.image.Pixel(1, 1);
  EXPECT_EQ(p[0], 0xFF);
  EXPECT_EQ(p[1], 0x00);
  EXPECT_EQ(p[2], 0x00);
}

}  // namespace
