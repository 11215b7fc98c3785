// The options reach the same picture as the CGI program with the same
// parameters, and the SVG has the PNG's geometry exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli_run.h"
#include "parallel.h"

namespace {

// One picture asked for in two ways. `args` and `query` must be changed together; the test itself
// adds "-o -" to the arguments.
struct ParityCase {
  std::vector<std::string> args;
  std::string query;
  const char* note;
};

const ParityCase kParityCases[] = {
    {{"--data", "1234567"}, "", "every default"},
    {{"--data", "Hello", "--col", "5", "--ecl", "4"}, "data=Hello&col=5&ecl=4", "columns, EC level"},
    {{"--data", "Turned", "--angle", "90", "--quiet", "0", "--bcolor", "ffff00", "--fcolor",
      "0000ff"},
     "data=Turned&angle=90&quiet=0&bcolor=ffff00&fcolor=0000ff", "angle, quiet zones, colours"},
    {{"--data", "Fixed", "--width", "300", "--height", "150", "--alignh", "2", "--alignv", "0"},
     "data=Fixed&w=300&h=150&alignh=2&alignv=0", "given picture, alignment"},
    {{"--data", "Wide", "--xdim", "3", "--y2x", "2.5", "--cpdf", "1"},
     "data=Wide&xdim=3&y2x=2.5&cpdf=1", "module width, ratio, compact"},
    {{"--data", "~X00~XFFbytes", "--cmode", "3", "--row", "10", "--col", "0", "--angle", "270"},
     "data=~X00~XFFbytes&cmode=3&row=10&col=0&angle=270", "escapes, byte mode, rows given"},
    {{"--data", "Upside", "--angle", "180", "--width", "250", "--alignh", "0", "--alignv", "2"},
     "data=Upside&angle=180&w=250&alignh=0&alignv=2", "one side given"},
};

TEST(CliPicture, SamePixelsAsTheCgiProgram) {
  const std::size_t n = std::size(kParityCases);
  std::vector<clitest::Pixels> fromCli(n), fromCgi(n);
  // Each call writes only the two elements at its own index, and the vectors have their full size
  // beforehand, so the workers need no lock.
  clitest::ForEachParallel(n, [&](std::size_t i) {
    const ParityCase& c = kParityCases[i];
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", "-"});
    fromCli[i] = clitest::DecodePixels(clitest::RunCli(args).Stdout);
    const auto cgi = testsupport::RunProcess(
        PDF417_CGI_BINARY, {}, {"REQUEST_METHOD=GET", "QUERY_STRING=" + c.query}, "");
    // The blank line that ends the header belongs to the comparison; the picture starts right
    // after it. An answer without exactly this header is not decoded.
    const std::string header = "Content-type: image/png\n\n";
    if (cgi.Stdout.compare(0, header.size(), header) == 0)
      fromCgi[i] = clitest::DecodePixels(cgi.Stdout.substr(header.size()));
  });
  // Checked after the parallel part, because an ASSERT inside the lambda would leave only the
  // lambda; this way failures also come in the order of the cases.
  for (std::size_t i = 0; i < n; ++i) {
    const char* note = kParityCases[i].note;
    ASSERT_TRUE(fromCli[i].Ok) << note;
    ASSERT_TRUE(fromCgi[i].Ok) << note;
    EXPECT_EQ(fromCli[i].Width, fromCgi[i].Width) << note;
    EXPECT_EQ(fromCli[i].Height, fromCgi[i].Height) << note;
    // EXPECT_TRUE on the comparison and not EXPECT_EQ, which would print both pixel arrays on a
    // failure.
    EXPECT_TRUE(fromCli[i].Rgb == fromCgi[i].Rgb) << note;
  }
}

// A minimal reader of the SVG the program writes: the size, the viewBox, the
// background rectangle and one path of "M x y h w v h h -w z" rectangles.
struct SvgPicture {
  // Set only at the very end of ReadSvg, so every early return marks the text as not understood.
  bool Ok = false;
  std::int64_t Width = 0, Height = 0;
  double Unit = 0;  // pixels per viewBox unit: the module width
  std::uint32_t Back = 0, Fore = 0;
  std::vector<std::vector<double>> Boxes;  // x, y, w, h in units
};

// The space before the name keeps "d" from matching the end of a longer name such as "id". The
// search begins at `from` but does not stop at the end of that element, so the attribute has to be
// present in it.
std::string Attribute(const std::string& svg, std::size_t from, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const std::size_t at = svg.find(key, from);
  if (at == std::string::npos) return {};
  const std::size_t start = at + key.size();
  return svg.substr(start, svg.find('"', start) - start);
}

// Takes "#rrggbb" only: "#102030" gives 0x102030. Any other length gives 0, the same value as
// black.
std::uint32_t Rgb(const std::string& hex) {
  return hex.size() == 7 ? static_cast<std::uint32_t>(std::strtoul(hex.c_str() + 1, nullptr, 16)) : 0;
}

SvgPicture ReadSvg(const std::string& svg) {
  SvgPicture p;
  const std::size_t root = svg.find("<svg");
  const std::size_t rect = svg.find("<rect");
  if (root == std::string::npos || rect == std::string::npos) return p;
  p.Width = std::atoll(Attribute(svg, root, "width").c_str());
  p.Height = std::atoll(Attribute(svg, root, "height").c_str());
  const std::string box = Attribute(svg, root, "viewBox");
  double vx = 0, vy = 0, vw = 0, vh = 0;
  if (std::sscanf(box.c_str(), "%lf %lf %lf %lf", &vx, &vy, &vw, &vh) != 4 || vw <= 0) return p;
  // For example, a width of 300 over a viewBox 100 wide gives 3 pixels per unit. The next check
  // demands the same scale for the height, with a margin only for rounding.
  p.Unit = static_cast<double>(p.Width) / vw;
  if (std::fabs(vh * p.Unit - static_cast<double>(p.Height)) > 1e-9) return p;
  p.Back = Rgb(Attribute(svg, rect, "fill"));
  const std::size_t path = svg.find("<path");
  // A picture without a path is accepted here and has no boxes; the test's count of boxes catches
  // it.
  if (path != std::string::npos) {
    p.Fore = Rgb(Attribute(svg, path, "fill"));
    const std::string d = Attribute(svg, path, "d");
    const char* s = d.c_str();
    while (*s == 'M') {
      double x, y, w, h, back;
      int used = 0;
      // sscanf does not count %n in its result, so five numbers give 5 even when the closing z is
      // missing. `used` then stays 0, which is why both are tested.
      if (std::sscanf(s, "M%lf %lfh%lfv%lfh%lfz%n", &x, &y, &w, &h, &back, &used) != 5 || used == 0)
        return p;
      // An exact comparison is right here: the same digits with and without a minus sign convert
      // to exactly opposite values.
      if (back != -w) return p;
      p.Boxes.push_back({x, y, w, h});
      s += used;
    }
    // Stopping before the end means that the path holds something other than these rectangles,
    // which the reader must not pass over.
    if (*s != '\0') return p;
  }
  p.Ok = true;
  return p;
}

TEST(CliPicture, SvgHasThePngsGeometry) {
  const std::vector<std::vector<std::string>> cases = {
      {"--data", "SVG default"},
      {"--data", "SVG turned", "--angle", "90", "--xdim", "3", "--bcolor", "ffeedd", "--fcolor", "102030"},
      {"--data", "SVG fixed", "--width", "333", "--height", "120", "--angle", "180", "--cpdf", "1"},
      {"--data", "SVG bare", "--quiet", "0", "--angle", "270", "--y2x", "1.5"},
  };
  for (const std::vector<std::string>& c : cases) {
    // Both runs get identical options apart from the format, so any difference comes from the
    // writers. c[1], the data text, serves as the case's name in messages.
    std::vector<std::string> png = c, svg = c;
    png.insert(png.end(), {"-o", "-"});
    svg.insert(svg.end(), {"--format", "svg", "-o", "-"});
    const clitest::Pixels pixels = clitest::DecodePixels(clitest::RunCli(png).Stdout);
    const SvgPicture picture = ReadSvg(clitest::RunCli(svg).Stdout);
    ASSERT_TRUE(pixels.Ok) << c[1];
    ASSERT_TRUE(picture.Ok) << c[1];
    ASSERT_EQ(picture.Width, pixels.Width) << c[1];
    ASSERT_EQ(picture.Height, pixels.Height) << c[1];

    // Paint the rectangles at the module width and compare pixel for pixel.
    std::vector<std::uint32_t> painted(pixels.Width * pixels.Height, picture.Back);
    for (const auto& b : picture.Boxes) {
      const auto px = [&](double v) { return static_cast<std::int64_t>(std::llround(v * picture.Unit)); };
      // The far edges are rounded as positions, not as rounded sizes added to a start, so boxes
      // that touch share the same edge without gap or overlap. x1 and y1 are the first pixels
      // outside.
      const std::int64_t x0 = px(b[0]), y0 = px(b[1]), x1 = px(b[0] + b[2]), y1 = px(b[1] + b[3]);
      // Must hold before painting, which would otherwise write outside `painted`.
      ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= picture.Width && y1 <= picture.Height) << c[1];
      for (std::int64_t y = y0; y < y1; ++y)
        for (std::int64_t x = x0; x < x1; ++x) painted[y * pixels.Width + x] = picture.Fore;
    }
    std::size_t differing = 0;
    for (std::size_t i = 0; i < painted.size(); ++i) {
      // Packs red, green and blue into one number, red highest, the form Rgb gives for the SVG's
      // colours.
      const std::uint32_t rgb = static_cast<std::uint32_t>(pixels.Rgb[3 * i]) << 16 |
                                static_cast<std::uint32_t>(pixels.Rgb[3 * i + 1]) << 8 |
                                pixels.Rgb[3 * i + 2];
      if (rgb != painted[i]) ++differing;
    }
    EXPECT_EQ(differing, 0u) << c[1];
    // Keeps the test from passing on nothing: two pictures of plain background would agree in
    // every pixel.
    EXPECT_GT(picture.Boxes.size(), 20u) << c[1];
  }
}

}  // namespace
