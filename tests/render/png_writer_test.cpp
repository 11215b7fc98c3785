/*
 * Writes small rasters as PNG into a string and takes the result apart again, chunk by chunk
 * through ParsePng and pixel by pixel through DecodeRgb. A raster has to be allocated before it is
 * written, and gamma and compression level are set on it beforehand. The cases cover layout,
 * metadata, compression, exact pixels and the largest sides. The last ones make writing fail and
 * check that the caller's buffer keeps what it held, whether the failure shows as false or as
 * bad_alloc.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "render/rgb_raster.h"
#include "support/png_inspect.h"

namespace {

using render::RgbRaster;
using testsupport::DecodeRgb;
using testsupport::ParsePng;

// Expects success without stopping the test; on a failure the caller goes on with whatever the
// string holds.
std::string WriteToString(RgbRaster& raster) {
  std::string out;
  EXPECT_TRUE(raster.WritePng(out));
  return out;
}

TEST(WritePng, OnePixelFileLayout) {
  RgbRaster raster(1, 1, 0xFFFFFF, -2);
  ASSERT_TRUE(raster.Allocate());
  // The clock is read on both sides of the write, so the stamp may fall on either second if one
  // ends in between.
  const std::time_t before = std::time(nullptr);
  const std::string png = WriteToString(raster);
  const std::time_t after = std::time(nullptr);

  const testsupport::PngFile file = ParsePng(png);
  ASSERT_TRUE(file.signatureValid);
  EXPECT_EQ(file.strayBytes, 0u);
  EXPECT_TRUE(file.AllCrcValid());
  // The comparison fixes the order as well as the set: gamma, time and texts must precede the
  // image data.
  EXPECT_EQ(file.Types(), (std::vector<std::string>{"IHDR", "gAMA", "tIME", "tEXt", "tEXt", "tEXt",
                                                    "tEXt", "tEXt", "IDAT", "IEND"}));

  testsupport::PngHeader h;
  ASSERT_TRUE(testsupport::ReadHeader(file, h));
  EXPECT_EQ(h.width, 1u);
  EXPECT_EQ(h.height, 1u);
  EXPECT_EQ(h.bitDepth, 8);
  EXPECT_EQ(h.colourType, 2);
  EXPECT_EQ(h.compression, 0);
  EXPECT_EQ(h.filter, 0);
  EXPECT_EQ(h.interlace, 0);

  // gAMA stores gamma times 100000, so this raster, whose gamma was never set, carries 0.5.
  EXPECT_EQ(testsupport::ReadBe32(file.Find("gAMA")->data, 0), 50000u);

  // tIME holds the UTC time of writing.
  const std::string& t = file.Find("tIME")->data;
  ASSERT_EQ(t.size(), 7u);
  std::tm stamp{};
  // The year takes two bytes, high byte first: 2024 is 7 and 232, as 7 * 256 + 232 = 2024. The
  // casts keep a low byte above 127 from turning negative where char is signed. The result counts
  // from 1900, and the month below from 0, as std::tm wants them.
  stamp.tm_year = ((static_cast<std::uint8_t>(t[0]) << 8) | static_cast<std::uint8_t>(t[1])) - 1900;
  stamp.tm_mon = t[2] - 1;
  stamp.tm_mday = t[3];
  stamp.tm_hour = t[4];
  stamp.tm_min = t[5];
  stamp.tm_sec = t[6];
  // timegm reads the fields as UTC; mktime would shift them by the local time zone.
  const std::time_t written = timegm(&stamp);
  EXPECT_GE(written, before);
  EXPECT_LE(written, after);

  const auto texts = file.Texts();
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0], (std::pair<std::string, std::string>{"Title", "Title_Text"}));
  EXPECT_EQ(texts[1], (std::pair<std::string, std::string>{"Author", "Author_Text"}));
  EXPECT_EQ(texts[2], (std::pair<std::string, std::string>{"Description", "Description_Text"}));
  EXPECT_EQ(texts[3].first, "Creation Time");
  EXPECT_EQ(texts[4], (std::pair<std::string, std::string>{"Software", "Software_Text"}));

  // "Creation Time" is the tIME stamp as "%d %s %d %02d:%02d:%02d +0000".
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The expected text is built from the decoded tIME fields rather than from a second look at the
  // clock, so both chunks must carry the same moment.
  char expected[64];
  std::snprintf(expected, sizeof expected, "%d %s %d %02d:%02d:%02d +0000", stamp.tm_mday,
                kMonths[stamp.tm_mon], stamp.tm_year + 1900, stamp.tm_hour, stamp.tm_min,
                stamp.tm_sec);
  EXPECT_EQ(texts[3].second, expected);
  // The pattern also fixes the shape by itself: the day has no leading zero, while hours, minutes
  // and seconds have two digits.
  EXPECT_TRUE(std::regex_match(
      texts[3].second,
      std::regex(R"([1-9][0-9]? [A-Z][a-z]{2} [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} \+0000)")));

  const testsupport::DecodedPng decoded = DecodeRgb(png);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  EXPECT_EQ(decoded.image.Colour(0, 0), 0xFFFFFFu);
}

TEST(WritePng, GammaValues) {
  // Here stored is the number in the file and after is what the raster reports once written, so a
  // replaced gamma must show in both places. For 0.05 these are 70000 and 0.7.
  struct Case {
    double gamma;
    std::uint32_t stored;
    double after;
    const char* why;
  } cases[] = {
      {0.5, 50000, 0.5, "the value of every request"},
      {0.05, 70000, 0.7, "below 0.1 becomes 0.7"},
      {0.0, 70000, 0.7, "zero becomes 0.7"},
      {-3.0, 70000, 0.7, "negative becomes 0.7"},
      {0.1, 10000, 0.1, "0.1 stays"},
      {2.2, 220000, 2.2, "above 1"},
  };
  for (const Case& c : cases) {
    RgbRaster raster(2, 2, 0xFFFFFF, -2);
    ASSERT_TRUE(raster.Allocate());
    raster.SetGamma(c.gamma);
    const testsupport::PngFile file = ParsePng(WriteToString(raster));
    // An assertion rather than an expectation, since the next line dereferences the chunk.
    ASSERT_NE(file.Find("gAMA"), nullptr) << c.why;
    EXPECT_EQ(testsupport::ReadBe32(file.Find("gAMA")->data, 0), c.stored) << c.why;
    EXPECT_DOUBLE_EQ(raster.Gamma(), c.after) << c.why;
  }
}

// The zlib header's FLEVEL bits tell the deflate level: 0 for levels 0-1,
// 1 for 2-5, 2 for 6, 3 for 7-9.
TEST(WritePng, CompressionLevel) {
  struct Case {
    int level;
    int flevel;
    const char* why;
  } cases[] = {
      {-2, 2, "the default stands for level 6"},
      {6, 2, "level 6"},
      {1, 0, "level 1"},
      {4, 1, "level 4"},
      {9, 3, "level 9"},
  };
  for (const Case& c : cases) {
    RgbRaster raster(64, 64, 0xFFFFFF, c.level);
    ASSERT_TRUE(raster.Allocate());
    raster.FillRect(10, 10, 20, 30, 0x123456);
    const std::string png = WriteToString(raster);
    const std::string idat = ParsePng(png).ImageData();
    ASSERT_GE(idat.size(), 2u) << c.why;
    // FLEVEL is the top two bits of the second zlib byte. At level 6 that byte is 0x9C, and 0x9C
    // >> 6 is 2. The cast to unsigned comes first because a negative char would shift to a
    // negative number.
    EXPECT_EQ(static_cast<std::uint8_t>(idat[1]) >> 6, c.flevel) << c.why;
    EXPECT_TRUE(DecodeRgb(png).ok) << c.why;
  }
}

TEST(WritePng, PixelsDecodeBackExactly) {
  // The pattern's largest product is 36 * 22 * 40503, about 32 million, so it fits an int. It can
  // exceed 24 bits, but FillRect ignores the top byte.
  RgbRaster raster(37, 23, 0xFFFFFF, -2);
  ASSERT_TRUE(raster.Allocate());
  // A pattern that exercises every PNG row filter.
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x)
      raster.FillRect(x, y, 1, 1,
                      static_cast<std::uint32_t>((x * 7) ^ (y * 131) ^ (x * y * 40503)));
  // A flat red block over the pattern adds rows where long runs of equal pixels meet irregular
  // ones.
  raster.FillRect(5, 5, 20, 10, 0x0000FF);
  const std::string png = WriteToString(raster);
  const testsupport::DecodedPng decoded = DecodeRgb(png);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  ASSERT_EQ(decoded.image.width, 37);
  ASSERT_EQ(decoded.image.height, 23);
  for (int y = 0; y < 23; ++y)
    ASSERT_EQ(0, std::memcmp(decoded.image.Pixel(0, y), raster.Row(y), 37 * 3)) << "row " << y;
}

// The raster's side bound is the PNG library's: a side at it is written.
TEST(WritePng, SidesAtTheRasterBound) {
  for (const auto& [w, h] :
       {std::pair{render::kMaxRasterSide, 1}, std::pair{1, render::kMaxRasterSide}}) {
    // One side at a time is at the bound, because a picture with both there would exceed the
    // raster's memory bound.
    RgbRaster raster(w, h, 0xFFFFFF, -2);
    ASSERT_TRUE(raster.Allocate());
    const testsupport::DecodedPng decoded = DecodeRgb(WriteToString(raster));
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.image.width, w);
    EXPECT_EQ(decoded.image.height, h);
  }
}

TEST(WritePng, AppendsToTheBuffer) {
  RgbRaster raster(3, 3, 0xFFFFFF, -2);
  ASSERT_TRUE(raster.Allocate());
  std::string out = "Content-type: image/png\n\n";
  ASSERT_TRUE(raster.WritePng(out));
  // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
  // The header is 25 characters long, and the PNG must begin right behind it.
  ASSERT_EQ(out.rfind("Content-type: image/png\n\n", 0), 0u);
  EXPECT_TRUE(DecodeRgb(out.substr(25)).ok);
}

TEST(WritePng, LibraryFailuresReturnFalseAndLeaveTheBuffer) {
  // A gamma of 1e12 would be stored as 1e17, far beyond 32 bits. NaN is not below 0.1, so the
  // replacement by 0.7 does not apply to it and the write has to fail.
  struct Case {
    int level;
    double gamma;
    const char* why;
  } cases[] = {
      {42, 0.5, "compression level the library refuses"},
      {-2, 1e12, "gamma beyond the fixed-point range"},
      {-2, std::numeric_limits<double>::quiet_NaN(), "NaN gamma"},
  };
  for (const Case& c : cases) {
    RgbRaster raster(4, 4, 0xFFFFFF, c.level);
    ASSERT_TRUE(raster.Allocate());
    raster.SetGamma(c.gamma);
    // The buffer starts with text so that lost content and a half-written PNG would both show.
    std::string out = "head";
    EXPECT_FALSE(raster.WritePng(out)) << c.why;
    EXPECT_EQ(out, "head") << c.why;
  }
  RgbRaster unallocated(4, 4, 0xFFFFFF, -2);
  std::string out;
  EXPECT_FALSE(unallocated.WritePng(out));
  EXPECT_TRUE(out.empty());
}

#if !defined(__SANITIZE_ADDRESS__)
// Running out of memory while the PNG grows must come out as bad_alloc, with
// the buffer as it was, not as a crash inside the PNG library.
TEST(WritePngDeathTest, ExhaustedMemoryThrows) {
  // Runs in a child process, so the lowered memory limit does not reach the other tests. The exit
  // code names the outcome: 10 to 12 mean the setup failed, 13 that the write succeeded, 14 that
  // it returned false, 15 that the buffer changed, and 0 the expected exception. _Exit skips
  // destructors and exit handlers, which might themselves need memory.
  const auto run = [] {
    RgbRaster raster(1500, 1500, 0xFFFFFF, -2);
    if (!raster.Allocate()) std::_Exit(10);
    // The top byte of each 32-bit step is used, as the low bits of such a generator repeat after
    // short periods.
    std::uint32_t seed = 12345;  // noise that does not compress
    for (int y = 0; y < raster.Height(); ++y)
      for (int i = 0; i < raster.Width() * 3; ++i)
        raster.Row(y)[i] = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    std::string out = "head";
    // The first number in statm is the address space in pages. It is read after the raster was
    // allocated and filled, so the picture's own 6.75 MB is already counted and the 3 MiB added
    // below is what writing has left.
    long pages = 0, resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr || std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) std::_Exit(11);
    std::fclose(statm);
    // Room for the compressor, not for a 6.75 MB file.
    const rlim_t limit = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (3 << 20);
    const rlimit rl{limit, limit};
    if (setrlimit(RLIMIT_AS, &rl) != 0) std::_Exit(12);
    try {
      const bool ok = raster.WritePng(out);
      std::_Exit(ok ? 13 : 14);
    } catch (const std::bad_alloc&) {
      std::_Exit(out == "head" ? 0 : 15);
    }
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
