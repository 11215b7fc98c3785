/*
 * Holds a picture as one block of RGB bytes with a table of row pointers, paints rectangles into
 * it and encodes it as PNG into a string. Allocate has to succeed before FillRect or WritePng has
 * any effect. WritePng gathers plain settings and a sink and hands them with the row table to
 * WritePngFile, which drives libpng. Errors inside libpng come back by longjmp, and WritePng then
 * restores the string and either returns false or throws.
 */
#include "render/rgb_raster.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <ctime>
#include <new>

#include "render/png_row_filter.h"

namespace render {
namespace {

// What kDefaultCompressionLevel is written as.
constexpr int kZlibDefaultLevel = 6;

// Where libpng's output goes; a failed append is remembered so that the
// writer can throw once libpng has been left.
struct PngSink {
  // Borrowed from WritePng's caller; bytes are only appended, so text already there stays in
  // front.
  std::string* out;
  bool outOfMemory;
};

void AppendToSink(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  try {
    sink->out->append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    // An exception must not cross libpng's C frames; the longjmp waits until
    // the handler has finished with the exception object.
    sink->outOfMemory = true;
  }
  // Does not return: OnPngError jumps to the recovery point in WritePngFile.
  if (sink->outOfMemory) png_error(png, "out of memory");
}

// The sink is memory, so there is nothing to flush. It must still be passed, because libpng
// replaces a null flush function with one that treats the io pointer as a FILE.
void FlushNothing(png_structp) {}

// Leaves libpng through the recovery point without printing anything.
void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

struct PngSettings {
  png_uint_32 width;
  png_uint_32 height;
  int bitDepth;
  // Already resolved by WritePng, so kDefaultCompressionLevel does not arrive here.
  int compressionLevel;
  double gamma;
  std::time_t time;
};

// Only plain data lives in this frame, so a longjmp out of libpng skips no
// destructor.
bool WritePngFile(PngSink* sink, const PngSettings& settings, png_bytepp rows) {
  // Gives null when the library does not match the headers compiled against, as well as when
  // memory is short.
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // The recovery point is not set yet, so this failure has to free `png` itself.
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Zero on the first pass, nonzero after an error. `png` and `info` are not changed between
  // setjmp and a jump, so both still hold their values here without being volatile.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, sink, AppendToSink, FlushNothing);
  png_set_compression_level(png, settings.compressionLevel);
  // WriteRowsAdaptive relies on this layout: no interlacing and three bytes per pixel at depth 8.
  png_set_IHDR(png, info, settings.width, settings.height, settings.bitDepth, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_gAMA(png, info, settings.gamma);

  // gmtime_r, not the library's gmtime: pictures may be written on several
  // threads at once.
  std::tm utc{};
  if (gmtime_r(&settings.time, &utc) == nullptr) png_error(png, "bad time");
  png_time stamp;
  png_convert_from_struct_tm(&stamp, &utc);
  png_set_tIME(png, info, &stamp);

  // 29 bytes is the size that png_convert_to_rfc1123_buffer demands.
  char creation[29] = {};
  if (png_convert_to_rfc1123_buffer(creation, &stamp) == 0) png_error(png, "bad time");
  // png_text takes pointers to non-const char, so the texts are local arrays rather than literals.
  // png_set_text copies them.
  char kTitle[] = "Title", vTitle[] = "Title_Text";
  char kAuthor[] = "Author", vAuthor[] = "Author_Text";
  char kDescription[] = "Description", vDescription[] = "Description_Text";
  char kCreation[] = "Creation Time";
  char kSoftware[] = "Software", vSoftware[] = "Software_Text";
  png_text texts[5] = {};
  char* const keys[5] = {kTitle, kAuthor, kDescription, kCreation, kSoftware};
  char* const values[5] = {vTitle, vAuthor, vDescription, creation, vSoftware};
  for (int i = 0; i < 5; ++i) {
    texts[i].compression = PNG_TEXT_COMPRESSION_NONE;
    texts[i].key = keys[i];
    texts[i].text = values[i];
    texts[i].text_length = std::strlen(values[i]);
  }
  // Has to come before png_write_info, which puts these texts ahead of the pixel data.
  png_set_text(png, info, texts, 5);

  png_write_info(png, info);
  // The same filters and bytes as png_write_image, chosen faster.
  WriteRowsAdaptive(png, rows, settings.width, settings.height, 3);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

// Widening before multiplying matters: the largest sides give about 3e12 bytes. With 8-byte
// pointers, 200 x 100 takes 60000 + 800 + 4 * 601 = 63204 bytes.
std::uint64_t RasterMemory(std::int32_t width, std::int32_t height) {
  const std::uint64_t rowBytes = static_cast<std::uint64_t>(width) * 3;
  const auto rows = static_cast<std::uint64_t>(height);
  return rowBytes * rows + rows * sizeof(std::uint8_t*) + kPngRowBuffers * (rowBytes + 1);
}

// Allocates nothing. The background is merely kept for Background(); Allocate paints white
// whatever it is.
RgbRaster::RgbRaster(std::int32_t width, std::int32_t height, std::uint32_t background,
                     std::int32_t compressionLevel)
    : compressionLevel_(compressionLevel),
      width_(width),
      height_(height),
      background_(background) {}

RgbRaster::~RgbRaster() = default;

bool RgbRaster::WithinBounds(std::int32_t width, std::int32_t height) {
  // Checked before RasterMemory, where a negative side would turn into a huge unsigned number.
  if (width <= 0 || height <= 0 || width > kMaxRasterSide || height > kMaxRasterSide) return false;
  return RasterMemory(width, height) <= kMaxRasterBytes;
}

bool RgbRaster::Allocate() {
  // Dropping the old picture first means that two never coexist, and that a refusal below leaves
  // the raster unallocated.
  FreeRows();
  if (!WithinBounds(width_, height_)) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * 3;
  const std::size_t rows = static_cast<std::size_t>(height_);
  try {
    // Left uninitialised: every byte is written just below.
    rowTable_ = std::make_unique_for_overwrite<std::uint8_t*[]>(rows);
    pixels_ = std::make_unique_for_overwrite<std::uint8_t[]>(rowBytes * rows);
  } catch (const std::bad_alloc&) {
    // The table may exist although the pixels failed; both go together.
    FreeRows();
    return false;
  }
  std::memset(pixels_.get(), 255, rowBytes * rows);
  // Rows lie back to back without padding: in a picture 200 wide, row 2 starts at byte 1200.
  for (std::size_t y = 0; y < rows; ++y) rowTable_[y] = pixels_.get() + y * rowBytes;
  return true;
}

void RgbRaster::FillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                         std::uint32_t colour) {
  if (w <= 0 || h <= 0 || !Allocated()) return;
  const auto red = static_cast<std::uint8_t>(colour & 0xFF);
  const auto green = static_cast<std::uint8_t>((colour >> 8) & 0xFF);
  const auto blue = static_cast<std::uint8_t>((colour >> 16) & 0xFF);
  const std::size_t start = static_cast<std::size_t>(x) * 3;
  const std::size_t span = static_cast<std::size_t>(w) * 3;

  // Equal channels make every byte of the span the same, so memset can paint it without a pattern.
  if (red == green && green == blue) {
    for (std::int32_t row = y; row < y + h; ++row) std::memset(rowTable_[row] + start, red, span);
    return;
  }
  // Build the span once in the first row, doubling the copied part, then
  // copy it to the others.
  std::uint8_t* first = rowTable_[y] + start;
  first[0] = red;
  first[1] = green;
  first[2] = blue;
  for (std::size_t done = 3; done < span;) {
    // The chunk is at most what is already filled, so source and target never overlap, as memcpy
    // requires. Five pixels are 15 bytes, filled up to 3, 6, 12 and then 15.
    const std::size_t chunk = done < span - done ? done : span - done;
    std::memcpy(first + done, first, chunk);
    done += chunk;
  }
  for (std::int32_t row = y + 1; row < y + h; ++row)
    std::memcpy(rowTable_[row] + start, first, span);
}

bool RgbRaster::WritePng(std::string& out) {
  if (!Allocated()) return false;
  // This changes the member, so Gamma() reports 0.7 afterwards.
  if (gamma_ < 0.1) gamma_ = 0.7;
  const PngSettings settings{static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_),
                             bitDepth_,
                             compressionLevel_ == kDefaultCompressionLevel ? kZlibDefaultLevel
                                                                            : compressionLevel_,
                             gamma_, time_ ? *time_ : std::time(nullptr)};
  // Rows are encoded straight into `out`, so a failure midway leaves part of a file behind; this
  // length is what the string is cut back to.
  const std::size_t before = out.size();
  PngSink sink{&out, false};
  if (WritePngFile(&sink, settings, rowTable_.get())) return true;
  out.resize(before);
  // Thrown only now that libpng's frames are gone. Just a failed append sets the flag; other
  // libpng errors return false.
  if (sink.outOfMemory) throw std::bad_alloc();
  return false;
}

void RgbRaster::FreeRows() {
  pixels_.reset();
  rowTable_.reset();
}

// Also null for a row outside the picture. The pointer leads into pixels_, so it is valid only
// until FreeRows, the next Allocate or destruction.
std::uint8_t* RgbRaster::Row(std::int32_t y) const {
  if (rowTable_ == nullptr || pixels_ == nullptr || y < 0 || y >= height_) return nullptr;
  return rowTable_[y];
}

}  // namespace render
