// Test helper: the image data (joined IDAT chunks) that libpng itself writes
// for an 8-bit RGB picture with the program's settings (zlib level 6, no
// interlace) and everything else at libpng's defaults, png_write_image
// choosing the row filters. The program's writer must produce these bytes.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <string>
#include <vector>

#include "support/png_inspect.h"

namespace testsupport {

namespace detail {

inline void AppendPng(png_structp png, png_bytep data, png_size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), n);
}
inline void FlushPng(png_structp) {}

// Only plain data on this frame: libpng's error jump lands here.
inline bool WriteDefault(std::string* out, png_bytepp rows, png_uint_32 width, png_uint_32 height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, AppendPng, FlushPng);
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace detail

// `rgb` holds width * 3 bytes per row, top row first. Empty on failure.
inline std::string LibpngDefaultIdat(const std::vector<std::uint8_t>& rgb, int width, int height) {
  if (width <= 0 || height <= 0 ||
      rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
    return {};
  std::vector<std::uint8_t> pixels = rgb;
  std::vector<png_bytep> rows;
  for (int y = 0; y < height; ++y)
    rows.push_back(pixels.data() + static_cast<std::size_t>(y) * width * 3);
  std::string out;
  if (!detail::WriteDefault(&out, rows.data(), static_cast<png_uint_32>(width),
                            static_cast<png_uint_32>(height)))
    return {};
  return ParsePng(out).ImageData();
}

}  // namespace testsupport
