// The program's image responses stay what they were: for a fixed set of
// requests the real binary's PNG must have the stored pixels and the stored
// chunks, byte for byte. Exempt are what may differ between runs or zlib
// builds: the IDAT bytes (the pixels are compared instead, and the bytes
// with what libpng's own default writing of those pixels gives here), the
// tIME data and the "Creation Time" text.
//
// After an intended change of the pictures, rewrite the references with
//   PNG_REFERENCE_UPDATE=1 ctest --test-dir BUILD -R PngReference
// and review the diff of tests/data/png-reference/ before committing it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "cgi_run.h"
#include "support/hex.h"
#include "support/lcg.h"
#include "support/libpng_default.h"
#include "support/png_inspect.h"

namespace {

using cgitest::Env;
using cgitest::GetEnv;
using cgitest::PostEnv;
using testsupport::HexDump;
using testsupport::PercentEncodeAll;

// Deterministic filler data, so that the requests are the same on every run.
std::string MixedText(std::size_t n) {
  testsupport::Lcg rng(417);
  return testsupport::MixedText(rng, n);
}

std::string RandomBytes(std::size_t n) {
  testsupport::Lcg rng(417);
  return testsupport::NonZeroBytes(rng, n);
}

std::uint64_t Fnv1a64(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (std::uint8_t b : bytes) {
    h ^= b;
    h *= 0x100000001b3ULL;
  }
  return h;
}

// The comparable content of a PNG: picture size, a hash of the pixels and
// the chunks in file order. Runs of IDAT chunks are one line without data,
// tIME and the "Creation Time" text carry no data.
std::string Describe(const testsupport::DecodedPng& png) {
  std::ostringstream out;
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx",
                static_cast<unsigned long long>(Fnv1a64(png.image.rgb)));
  out << "pixels " << png.image.width << " " << png.image.height << " fnv1a64:" << hash << "\n";
  std::string previous;
  for (const testsupport::PngChunk& chunk : png.file.chunks) {
    if (chunk.type == "IDAT") {
      if (previous != "IDAT") out << "chunk IDAT *\n";
    } else if (chunk.type == "tIME") {
      out << "chunk tIME *\n";
    } else if (chunk.type == "tEXt" &&
               chunk.data.rfind(std::string("Creation Time\0", 14), 0) == 0) {
      out << "chunk tEXt " << HexDump(chunk.data.substr(0, 14)) << " *\n";
    } else if (chunk.data.empty()) {
      out << "chunk " << chunk.type << "\n";
    } else {
      out << "chunk " << chunk.type << " " << HexDump(chunk.data) << "\n";
    }
    previous = chunk.type;
  }
  return out.str();
}

struct ReferenceCase {
  const char* name;  // file name under tests/data/png-reference/
  Env env;
  std::string input;
  const char* note;
};

const std::string kPostBody = "data=Hello%2C+World&col=5";

const ReferenceCase kCases[] = {
    {"default", GetEnv(""), "", "empty request: the default symbol, 248 x 48"},
    {"mixed_text", GetEnv("col=12&data=" + PercentEncodeAll(MixedText(1000))), "",
     "1000 characters of mixed text: every text sub-mode, byte shifts"},
    {"byte_mode", GetEnv("cmode=3&col=12&data=" + PercentEncodeAll(RandomBytes(900))), "",
     "900 random bytes in byte mode"},
    {"large_picture",
     GetEnv("w=699&h=699&col=10&row=90&y2x=3&data=" + PercentEncodeAll(MixedText(800))),
     "", "the largest picture a request can ask for, 10 x 90 symbol"},
    {"numeric_ecl4", GetEnv("cmode=2&ecl=4&col=4&data=" + std::string(120, '7')), "",
     "numeric mode, fixed EC level"},
    {"colours_angle90", GetEnv("bcolor=ffee00&fcolor=1020c0&angle=90&data=Colour"), "",
     "coloured bars and background (per-pixel fill), rows vertical"},
    {"grey_angle180_compact",
     GetEnv("bcolor=808080&fcolor=202020&angle=180&cpdf=1&w=400&h=300&alignh=0&alignv=2"), "",
     "grey fills, upside down, compact, fixed picture aligned left and bottom"},
    {"angle270_no_quiet", GetEnv("angle=270&quiet=0&xdim=3&y2x=2.5&row=6&data=Rotated"), "",
     "rows vertical the other way, no quiet zone, module width 3"},
    {"escapes", GetEnv("data=~X41~~~7000026%C3%A9&col=2"), "", "escapes and an ECI group"},
    {"post_body", PostEnv(std::to_string(kPostBody.size())), kPostBody, "a POST body"},
};

// gtest names the failing case by this rather than by its bytes.
void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.name; }

std::string ReferencePath(const char* name) {
  return std::string(PDF417_SOURCE_DIR) + "/tests/data/png-reference/" + name + ".txt";
}

class PngReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(PngReference, SameAsStored) {
  const ReferenceCase& c = GetParam();
  const testsupport::ProcessResult r = cgitest::RunCgi(c.env, c.input);
  ASSERT_EQ(r.ExitStatus, 0) << c.note;
  const std::string png = cgitest::PngOf(r.Stdout);
  ASSERT_FALSE(png.empty()) << c.note << ": not an image response";
  const testsupport::DecodedPng decoded = testsupport::DecodeRgb(png);
  ASSERT_TRUE(decoded.ok) << c.note << ": " << decoded.error;
  const std::string actual = Describe(decoded);
  // Compared as a flag: a failure would print kilobytes of compressed data.
  EXPECT_TRUE(decoded.file.ImageData() == testsupport::LibpngDefaultIdat(decoded.image.rgb,
                                                                         decoded.image.width,
                                                                         decoded.image.height))
      << c.note << ": image data differs from libpng's default writing of the same pixels";

  const std::string path = ReferencePath(c.name);
  const char* update = std::getenv("PNG_REFERENCE_UPDATE");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    GTEST_SKIP() << "reference written: " << path;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no reference " << path;
  std::ostringstream stored;
  stored << in.rdbuf();
  EXPECT_EQ(actual, stored.str()) << c.note << "\nreference: " << path;
}

INSTANTIATE_TEST_SUITE_P(Requests, PngReference, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
