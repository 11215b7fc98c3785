// Random data of every kind, encoded in every compaction mode and read back
// by the independent reader: the content must arrive byte for byte.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "pdf417/compaction_fixture.h"
#include "support/hex.h"

namespace pdf417 {
namespace {

struct Piece {
  std::string data;     // as written in DataToEncode
  std::string content;  // the bytes it stands for
};

// One random piece that mode `mode` can encode.
Piece RandomPiece(std::mt19937& rng, int mode) {
  static const std::string kText =
      "ABCXYZabcxyz0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}";
  const int kind = static_cast<int>(rng() % 6);
  if (mode == 2 || kind == 0) {  // a run of digits, sometimes long enough for numeric
    std::string d(1 + rng() % 30, '0');
    for (char& c : d) c = static_cast<char>('0' + rng() % 10);
    return {d, d};
  }
  if (kind == 1) {  // controls and the tilde through their escapes
    const Piece p[] = {{"~N", "\n"}, {"~R", "\r"}, {"~T", "\t"}, {"~~", "~"}};
    return p[rng() % 4];
  }
  if (kind == 2) return {"~7000003", ""};  // ECI group, no content of its own
  if (kind == 3 && mode != 1) {             // any byte, as a hexadecimal escape
    const std::string b(1, static_cast<char>(rng() % 256));
    return {testsupport::TildeHexAll(b), b};
  }
  std::string t(1 + rng() % 8, ' ');
  for (char& c : t) c = kText[rng() % kText.size()];
  return {t, t};
}

TEST(RoundTripTest, RandomDataScansExactly) {
  std::mt19937 rng(417);
  for (int round = 0; round < 200; ++round) {
    const int mode = round % 4;
    std::string data, content;
    const int pieces = 1 + static_cast<int>(rng() % 25);
    for (int i = 0; i < pieces; ++i) {
      const Piece p = RandomPiece(rng, mode);
      data += p.data;
      content += p.content;
    }
    if (content.empty()) continue;
    Pdf417Barcode b;
    b.SetLocked(true);
    b.SetDataToEncode(data);
    b.SetCompactionMode(mode);
    b.SetDataColumns(static_cast<std::int32_t>(4 + rng() % 8));
    b.SetErrorCorrectionLevel(static_cast<std::int32_t>(rng() % 5));
    b.SetCompactPDF(rng() % 4 == 0);
    ASSERT_EQ(b.SetLocked(false), kOk) << data << " mode " << mode;
    const testing::Scan s = testing::ScanSymbol(b);
    ASSERT_TRUE(s.Read) << data << " mode " << mode << "\n" << s.Info;
    EXPECT_EQ(s.Bytes, content) << data << " mode " << mode;
  }
}

}  // namespace
}  // namespace pdf417
