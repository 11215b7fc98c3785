// Symbols drawn and written by the renderer, read back by an independent
// decoder (ZXingReader) from the PNG file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "render/draw.h"
#include "render/geometry.h"
#include "render/rgb_raster.h"
#include "render/symbol_fixture.h"
#include "support/run_process.h"

namespace {

using rendertest::MakeSymbol;
using rendertest::SymbolShape;

// The reader must be installed at this path; without it there is no output and no scan counts as
// good.
constexpr const char* kReader = "/usr/bin/ZXingReader";

// A file name of its own for every call, so that parallel runs never meet.
std::filesystem::path TempPng() {
  // The process id separates test programs running side by side, and the atomic counter separates
  // calls within one of them, even from several threads.
  static std::atomic<int> counter{0};
  return std::filesystem::temp_directory_path() /
         ("render_scan_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".png");
}

// Starts out as a failure, so an early return needs no further marking. The text is the reader's
// plain output for comparison; output adds its error stream and serves failure messages.
struct Scan {
  bool ok = false;
  std::string text;
  std::string output;
};

// Sizes, draws, writes and reads a symbol back, giving up at the first step that fails. The mw
// argument is the module width in pixels. The back argument merely fills the fresh raster; the
// symbol's own colours come from the barcode.
Scan DrawAndScan(const pdf417::Pdf417Barcode& barcode, int mw, std::uint32_t back = 0xFFFFFF) {
  Scan scan;
  // Asking for the size in pixels lets it serve directly as the raster's width and height.
  const render::PictureSize size = render::GetPictureSize(
      barcode, mw, 1, 1, static_cast<int>(render::LengthUnit::Pixels),
      static_cast<int>(render::LengthUnit::Pixels));
  if (size.Error != 0) return scan;
  const int w = static_cast<int>(size.Width), h = static_cast<int>(size.Height);
  render::RgbRaster raster(w, h, back, -2);
  if (!raster.Allocate()) return scan;
  if (render::Draw(barcode, raster, render::PixelRect::FromLtrb(0, 0, w, h)) != 0) return scan;
  std::string png;
  if (!raster.WritePng(png)) return scan;

  const std::filesystem::path path = TempPng();
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before the reader opens it. Binary mode keeps the bytes unchanged.
  std::ofstream(path, std::ios::binary) << png;
  // With -bytes the reader prints the bare content of the symbol, so its output can be compared
  // with the encoded data as it stands.
  const testsupport::ProcessResult r =
      testsupport::RunProcess(kReader, {"-format", "PDF417", "-bytes", path.string()}, {}, "");
  // Removed before the result is judged, so a failed scan leaves no file behind either.
  std::filesystem::remove(path);
  scan.output = r.Stdout + r.Stderr;
  // A clean exit is not enough: with nothing on standard output, no symbol was read.
  scan.ok = r.Started && !r.TimedOut && !r.Signaled && r.ExitStatus == 0 && !r.Stdout.empty();
  scan.text = r.Stdout;
  return scan;
}

TEST(Scan, DrawnSymbolsReadBack) {
  struct Case {
    SymbolShape shape;
    int mw;
    const char* why;
  } cases[] = {
      {{.rows = 0, .data = "Hello, renderer!"}, 2, "upright"},
      {{.rows = 0, .orientation = 90, .data = "Hello, renderer!"}, 2, "quarter turn left"},
      {{.rows = 0, .orientation = 180, .data = "Hello, renderer!"}, 2, "half turn"},
      {{.rows = 0, .orientation = 270, .data = "Hello, renderer!"}, 2, "quarter turn right"},
      {{.rows = 0, .compact = true, .data = "Compact 0123456789"}, 3, "compact"},
      {{.rows = 0, .orientation = 90, .compact = true, .data = "Compact 0123456789"}, 3,
       "compact, turned"},
      {{.rows = 0, .columns = 5, .y2x = 2.5, .data = "low rows, y2x 2.5"}, 2, "flat rows"},
      {{.rows = 0, .data = "1234567"}, 1, "one pixel per module"},
      {{.rows = 0, .columns = 8, .data = std::string(120, 'x') + "0123456789012345678901234567"},
       2, "larger symbol"},
  };
  // Success and content are checked separately, because a scan can succeed and still give the
  // wrong text. Neither check stops the loop, so the remaining shapes are still tried.
  for (const Case& c : cases) {
    const auto barcode = MakeSymbol(c.shape);
    const Scan scan = DrawAndScan(*barcode, c.mw);
    EXPECT_TRUE(scan.ok) << c.why << ": " << scan.output;
    EXPECT_EQ(scan.text, c.shape.data) << c.why;
  }
}

TEST(Scan, ColouredSymbolReadsBack) {
  auto barcode = MakeSymbol({.rows = 0, .data = "blue on yellow"});
  // Red is the low byte, so 0x00FFFF is full red and green, which makes yellow, and 0x800000 is a
  // dark blue.
  barcode->SetBackColor(0x00FFFF);
  barcode->SetForeColor(0x800000);
  const Scan scan = DrawAndScan(*barcode, 2);
  EXPECT_TRUE(scan.ok) << scan.output;
  EXPECT_EQ(scan.text, "blue on yellow");
}

}  // namespace
