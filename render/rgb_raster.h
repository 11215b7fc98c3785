// The picture: 8-bit RGB rows, white when allocated, written as PNG.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace render {

class RgbRaster {
 public:
  // Colours are 0x00BBGGRR (red in the low byte).
  RgbRaster(std::int32_t width, std::int32_t height, std::uint32_t background,
            std::int32_t compressionLevel);
  virtual ~RgbRaster();
  RgbRaster(const RgbRaster&) = delete;
  RgbRaster& operator=(const RgbRaster&) = delete;

  // Allocates every row and fills it white. False when the memory cannot be
  // had (or the size is beyond the raster's bound); FreeRows cleans up.
  bool Allocate();
  // Paints w x h pixels from column x of row y; no clipping.
  void FillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                std::uint32_t colour);
  // Appends the complete PNG file to `out`. False when libpng fails.
  bool WritePng(std::string& out);
  void FreeRows();

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  std::uint32_t Background() const { return background_; }
  std::int32_t CompressionLevel() const { return compressionLevel_; }
  double Gamma() const { return gamma_; }
  void SetGamma(double gamma) { gamma_ = gamma; }
  // Row y, Width() * 3 bytes (red, green, blue per pixel); null before Allocate.
  std::uint8_t* Row(std::int32_t y) const;

 private:
  std::int32_t compressionLevel_;
  std::int32_t width_;
  std::int32_t height_;
  std::int32_t bitDepth_ = 8;
  double gamma_ = 0.5;
  std::uint32_t background_;
  std::uint8_t** rowTable_ = nullptr;
  std::int32_t rowsAllocated_ = 0;
};

}  // namespace render
