// The picture: 8-bit RGB rows, white when allocated, written as PNG.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

namespace render {

// Largest picture side, in pixels, that the PNG library accepts.
inline constexpr std::int32_t kMaxRasterSide = 1000000;
// Largest memory of a picture, RasterMemory, that Allocate accepts; larger
// pictures are refused like an exhausted allocation. 32 MiB holds a picture
// of about 3300 x 3300 pixels, far beyond any screen or print use, and keeps
// the worst request well under a second of work (the PNG compression of the
// raster dominates).
inline constexpr std::uint64_t kMaxRasterBytes = 32ull * 1024 * 1024;
// Row buffers that libpng allocates while writing with more than one filter
// allowed (the row, the row above, the filtered row and a trial row), each
// a pixel row and its filter byte. For a picture a million pixels wide they
// weigh as much as a dozen of its rows.
inline constexpr std::uint64_t kPngRowBuffers = 4;

// The memory a picture takes, in bytes: its pixels (width * 3 * height),
// its row table and the PNG library's row buffers. Sides must be positive
// and at most kMaxRasterSide (the result then fits in 64 bits).
std::uint64_t RasterMemory(std::int32_t width, std::int32_t height);

// The compression level that stands for zlib's default; it is written as
// level 6, any other level as it is.
inline constexpr std::int32_t kDefaultCompressionLevel = -2;

class RgbRaster {
 public:
  // Colours are 0x00BBGGRR (red in the low byte); the top byte is ignored.
  RgbRaster(std::int32_t width, std::int32_t height, std::uint32_t background,
            std::int32_t compressionLevel);
  virtual ~RgbRaster();
  RgbRaster(const RgbRaster&) = delete;
  RgbRaster& operator=(const RgbRaster&) = delete;

  // True when Allocate accepts a picture of these sides: both 1 ..
  // kMaxRasterSide, RasterMemory within kMaxRasterBytes.
  static bool WithinBounds(std::int32_t width, std::int32_t height);

  // Allocates the row table and the pixels (one block that the rows point
  // into) and fills every byte with 255, so the picture is white. False when
  // the sides are not WithinBounds or when memory cannot be had; nothing
  // stays allocated then.
  bool Allocate();
  // Paints w x h pixels from column x of row y; nothing when w <= 0 or
  // h <= 0. No clipping: the caller keeps the rectangle inside the picture.
  void FillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                std::uint32_t colour);
  // Appends the complete PNG file to `out` (8-bit RGB, gAMA, tIME, five
  // tEXt). False, with `out` as it was, when the raster is not allocated or
  // the PNG library fails; throws std::bad_alloc when memory runs out.
  // A Gamma below 0.1 is replaced by 0.7 before it is written.
  bool WritePng(std::string& out);
  // Frees whatever Allocate made; harmless when there is nothing, and twice.
  void FreeRows();

  bool Allocated() const { return pixels_ != nullptr; }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  std::int32_t BitDepth() const { return bitDepth_; }
  std::uint32_t Background() const { return background_; }
  std::int32_t CompressionLevel() const { return compressionLevel_; }
  double Gamma() const { return gamma_; }
  void SetGamma(double gamma) { gamma_ = gamma; }
  // The time stamp WritePng gives the picture; unset: the time of writing.
  void SetTime(std::optional<std::time_t> time) { time_ = time; }
  // Row y, Width() * 3 bytes (red, green, blue per pixel); null before Allocate.
  std::uint8_t* Row(std::int32_t y) const;

 private:
  std::int32_t compressionLevel_;
  std::int32_t width_;
  std::int32_t height_;
  std::int32_t bitDepth_ = 8;
  double gamma_ = 0.5;
  std::optional<std::time_t> time_;
  std::uint32_t background_;
  std::unique_ptr<std::uint8_t*[]> rowTable_;
  std::unique_ptr<std::uint8_t[]> pixels_;
};

}  // namespace render
