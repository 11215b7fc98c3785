// Test helper: takes a PNG byte string apart without libpng, so that tests
// check our writer with an independent reader.
//
//   testsupport::PngFile file = testsupport::ParsePng(bytes);
//   file.signatureValid, file.chunks[i].type / .data / .crcValid
//   testsupport::DecodedPng png = testsupport::DecodeRgb(bytes);
//   png.ok, png.error, png.header.width, png.image.Colour(x, y)
//
// Decoding covers what the writer produces: 8-bit RGB, not interlaced.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

// Splits a PNG into chunks and rebuilds its pixels, using zlib only for CRCs and inflation.
// ParsePng records what it finds, bad CRCs and leftover bytes included, so a test can look into a
// damaged file. DecodeRgb builds on it and is strict: it checks signature, CRCs, final IEND,
// header and size in turn, then inflates the joined IDAT data and undoes the row filters. The
// first failure stops it with a reason in `error`, and the parts read so far stay in the result.
inline constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// The caller must make sure that four bytes exist at pos. Each byte goes through uint8_t first,
// because a signed char of 0x80 or more would spread its sign into the higher bits. 00 00 01 02
// gives 258.
inline std::uint32_t ReadBe32(std::string_view bytes, std::size_t pos) {
  return (std::uint32_t{static_cast<std::uint8_t>(bytes[pos])} << 24) |
         (std::uint32_t{static_cast<std::uint8_t>(bytes[pos + 1])} << 16) |
         (std::uint32_t{static_cast<std::uint8_t>(bytes[pos + 2])} << 8) |
         std::uint32_t{static_cast<std::uint8_t>(bytes[pos + 3])};
}

struct PngChunk {
  std::string type;
  std::string data;
  bool crcValid = false;
};

struct PngFile {
  bool signatureValid = false;
  // Every complete chunk, in file order.
  std::vector<PngChunk> chunks;
  // Bytes that do not form a complete chunk (a cut file), or follow IEND.
  std::size_t strayBytes = 0;

  std::vector<std::string> Types() const {
    std::vector<std::string> types;
    for (const PngChunk& c : chunks) types.push_back(c.type);
    return types;
  }
  // The first chunk of that type, or null. The pointer refers into `chunks`, so it is valid only
  // while this PngFile lives and its vector is unchanged.
  const PngChunk* Find(std::string_view type) const {
    for (const PngChunk& c : chunks)
      if (c.type == type) return &c;
    return nullptr;
  }
  // True for a file without chunks, which is why DecodeRgb tests for an empty list separately.
  bool AllCrcValid() const {
    for (const PngChunk& c : chunks)
      if (!c.crcValid) return false;
    return true;
  }
  // tEXt chunks as (keyword, text), in file order.
  std::vector<std::pair<std::string, std::string>> Texts() const {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const PngChunk& c : chunks) {
      if (c.type != "tEXt") continue;
      // The first NUL ends the keyword; later ones stay in the text. Data without a NUL is
      // reported as a keyword with empty text.
      const std::size_t nul = c.data.find('\0');
      if (nul == std::string::npos) {
        texts.emplace_back(c.data, "");
      } else {
        texts.emplace_back(c.data.substr(0, nul), c.data.substr(nul + 1));
      }
    }
    return texts;
  }
  // The zlib stream: all IDAT data joined.
  std::string ImageData() const {
    std::string data;
    for (const PngChunk& c : chunks)
      if (c.type == "IDAT") data += c.data;
    return data;
  }
};

inline PngFile ParsePng(std::string_view bytes) {
  PngFile file;
  const std::size_t sigLength = sizeof(kPngSignature) - 1;
  file.signatureValid = bytes.substr(0, sigLength) == std::string_view(kPngSignature, sigLength);
  if (!file.signatureValid) {
    file.strayBytes = bytes.size();
    return file;
  }
  std::size_t pos = sigLength;
  while (pos < bytes.size()) {
    // A chunk takes at least 12 bytes: length, type and CRC, four each. An IEND without data is
    // exactly that long.
    if (bytes.size() - pos < 12) break;
    const std::uint32_t length = ReadBe32(bytes, pos);
    // Subtracting from what is left, at least 12 here, cannot wrap, while adding 12 to a huge
    // length could.
    if (length > bytes.size() - pos - 12) break;
    PngChunk chunk;
    chunk.type = std::string(bytes.substr(pos + 4, 4));
    chunk.data = std::string(bytes.substr(pos + 8, length));
    const std::uint32_t stored = ReadBe32(bytes, pos + 8 + length);
    const auto* typeAndData = reinterpret_cast<const Bytef*>(bytes.data() + pos + 4);
    // The CRC covers type and data but not the length field, hence length + 4 bytes starting at
    // the type. A mismatch is only recorded, and parsing goes on.
    chunk.crcValid = crc32(0L, typeAndData, static_cast<uInt>(length + 4)) == stored;
    pos += 12 + std::size_t{length};
    // Must be read before the move below, which leaves chunk.type unspecified.
    const bool end = chunk.type == "IEND";
    file.chunks.push_back(std::move(chunk));
    if (end) break;
  }
  file.strayBytes = bytes.size() - pos;
  return file;
}

struct PngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bitDepth = 0;
  int colourType = 0;
  int compression = 0;
  int filter = 0;
  int interlace = 0;
};

// Reads IHDR; false when it is missing or not 13 bytes.
inline bool ReadHeader(const PngFile& file, PngHeader& header) {
  const PngChunk* ihdr = file.Find("IHDR");
  // Refusing here leaves `header` as the caller passed it.
  if (ihdr == nullptr || ihdr->data.size() != 13) return false;
  const std::string_view d = ihdr->data;
  header.width = ReadBe32(d, 0);
  header.height = ReadBe32(d, 4);
  header.bitDepth = static_cast<std::uint8_t>(d[8]);
  header.colourType = static_cast<std::uint8_t>(d[9]);
  header.compression = static_cast<std::uint8_t>(d[10]);
  header.filter = static_cast<std::uint8_t>(d[11]);
  header.interlace = static_cast<std::uint8_t>(d[12]);
  return true;
}

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * 3 bytes per row, top row first

  const std::uint8_t* Pixel(int x, int y) const {
    // The cast comes before the multiplication, so large images do not overflow int. With width
    // 10, pixel (2, 1) starts at (10 + 2) * 3 = 36. Coordinates are not checked.
    return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
  }
  // The pixel as a colour value 0x00BBGGRR (red in the low byte).
  std::uint32_t Colour(int x, int y) const {
    const std::uint8_t* p = Pixel(x, y);
    return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
  }
};

// `ok` is set only after the last row is decoded. After a bad filter type, `image` holds the rows
// rebuilt before it.
struct DecodedPng {
  bool ok = false;
  std::string error;  // why decoding failed
  PngFile file;
  PngHeader header;
  RgbImage image;
};

namespace detail {

// Picks whichever of left (a), above (b) and upper left (c) is nearest to a + b - c; ties go to a,
// then b, as the PNG filter requires. For 10, 20, 15 the estimate is 15, so c wins. It needs int,
// since the estimate ranges from -255 to 510.
inline std::uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = p > a ? p - a : a - p;
  const int pb = p > b ? p - b : b - p;
  const int pc = p > c ? p - c : c - p;
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  if (pb <= pc) return static_cast<std::uint8_t>(b);
  return static_cast<std::uint8_t>(c);
}

// Inflates into exactly `expected` bytes; false on a broken stream or any
// other length.
inline bool Inflate(const std::string& in, std::size_t expected, std::vector<std::uint8_t>& out,
                    std::string& error) {
  out.assign(expected + 1, 0);  // one spare byte shows a stream that is too long
  // Zeroed fields make zlib use its own allocator.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    error = "inflateInit failed";
    return false;
  }
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  // All input and output space is supplied at once, so one call must reach Z_STREAM_END. A stream
  // one byte too long still ends and fails the length check below; a longer one runs out of room
  // and fails here.
  const int rc = inflate(&z, Z_FINISH);
  const std::size_t produced = z.total_out;
  inflateEnd(&z);
  if (rc != Z_STREAM_END) {
    error = "zlib stream incomplete or broken (" + std::to_string(rc) + ")";
    return false;
  }
  if (produced != expected) {
    error = "inflated " + std::to_string(produced) + " bytes, expected " + std::to_string(expected);
    return false;
  }
  out.resize(expected);
  return true;
}

// Moves the whole result out, chunks included, so the caller must return at once and not use its
// own copy again.
inline DecodedPng Fail(DecodedPng& result, const char* why) {
  result.error = why;
  return std::move(result);
}

}  // namespace detail

// Full decode of an 8-bit RGB, non-interlaced PNG. Sizes above 64 Mpixel are
// refused rather than inflated.
inline DecodedPng DecodeRgb(std::string_view bytes) {
  DecodedPng result;
  result.file = ParsePng(bytes);
  const PngFile& file = result.file;
  if (!file.signatureValid) return detail::Fail(result, "no PNG signature");
  if (!file.AllCrcValid()) return detail::Fail(result, "bad chunk CRC");
  if (file.chunks.empty() || file.chunks.back().type != "IEND")
    return detail::Fail(result, "no IEND");
  if (!ReadHeader(file, result.header)) return detail::Fail(result, "no valid IHDR");
  const PngHeader& h = result.header;
  if (h.bitDepth != 8 || h.colourType != 2 || h.compression != 0 || h.filter != 0 ||
      h.interlace != 0)
    return detail::Fail(result, "not 8-bit RGB non-interlaced");
  // The product is taken in 64 bits so it cannot wrap. 8192 x 8192 is exactly the limit and
  // passes. The limit also keeps both sides within int for the casts below.
  if (h.width == 0 || h.height == 0 || std::uint64_t{h.width} * h.height > (64u << 20))
    return detail::Fail(result, "unsupported size");

  const std::size_t stride = std::size_t{h.width} * 3;
  std::vector<std::uint8_t> raw;
  // Each row is preceded by one filter byte: a 2 x 2 image has stride 6 and inflates to 14 bytes.
  // Inflate fills in the error itself.
  if (!detail::Inflate(file.ImageData(), (stride + 1) * h.height, raw, result.error))
    return result;

  RgbImage& img = result.image;
  img.width = static_cast<int>(h.width);
  img.height = static_cast<int>(h.height);
  img.rgb.assign(stride * h.height, 0);
  for (std::size_t y = 0; y < h.height; ++y) {
    const std::uint8_t filter = raw[y * (stride + 1)];
    const std::uint8_t* src = raw.data() + y * (stride + 1) + 1;
    std::uint8_t* dst = img.rgb.data() + y * stride;
    const std::uint8_t* up = y > 0 ? dst - stride : nullptr;
    for (std::size_t i = 0; i < stride; ++i) {
      // Neighbours come from the rebuilt output, not from `src`, so rows must run top down and
      // bytes left to right. The left neighbour is 3 bytes back, one RGB pixel; those outside the
      // image count as 0.
      const int a = i >= 3 ? dst[i - 3] : 0;
      const int b = up ? up[i] : 0;
      const int c = (up && i >= 3) ? up[i - 3] : 0;
      int predictor = 0;
      switch (filter) {
        case 0: predictor = 0; break;
        case 1: predictor = a; break;
        case 2: predictor = b; break;
        case 3: predictor = (a + b) / 2; break;
        case 4: predictor = detail::Paeth(a, b, c); break;
        default:
          result.error = "bad filter type " + std::to_string(filter);
          return result;
      }
      // The sum wraps modulo 256, as PNG filters require: 200 + 100 gives 44.
      dst[i] = static_cast<std::uint8_t>(src[i] + predictor);
    }
  }
  result.ok = true;
  return result;
}

}  // namespace testsupport
