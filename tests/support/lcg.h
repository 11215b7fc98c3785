// A fixed pseudo-random sequence for generated test data and benchmark
// inputs: the same values on every run and every machine, whatever the
// standard library's distributions do.
//
//   testsupport::Lcg rng(417);
//   const std::string text = testsupport::MixedText(rng, 1000);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace testsupport {

// 64-bit linear congruential generator (Knuth's MMIX constants); only its
// high bits are handed out, the low ones repeat with short periods.
class Lcg {
 public:
  explicit constexpr Lcg(std::uint64_t seed) : state_(seed) {}

  // The next 31 bits.
  std::uint32_t Next() {
    Step();
    return static_cast<std::uint32_t>(state_ >> 33);
  }

  // The next byte: the top 8 bits.
  std::uint8_t NextByte() {
    Step();
    return static_cast<std::uint8_t>(state_ >> 56);
  }

 private:
  void Step() { state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL; }

  std::uint64_t state_;
};

// n characters of letters, digits, punctuation, blanks and line feeds: every
// text sub-mode and byte shifts.
inline std::string MixedText(Lcg& rng, std::size_t n) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,:;-/()!?&=+%#*@'\"\n";
  std::string s;
  s.reserve(n);
  for (std::size_t i = 0; i < n; ++i) s += kAlphabet[rng.Next() % (sizeof kAlphabet - 1)];
  return s;
}

// UTF-8 text of at least n bytes, whole characters: words of Cyrillic,
// Chinese and Japanese, emoji (four bytes each), accented Latin and ASCII,
// with blanks, punctuation and line feeds between them.
inline std::string WorldText(Lcg& rng, std::size_t n) {
  static const char* const kWords[] = {
      "Привет", "мир", "съешь", "ещё", "булок", "日本語", "テキスト", "中文", "汉字", "测试",
      "😀", "🎉👍", "€", "Grüße", "señor", "Zażółć", "abc", "12345", "line\n", "—",
  };
  static const char* const kBetween[] = {" ", " ", " ", ", ", "。", "! "};
  std::string s;
  while (s.size() < n) {
    s += kWords[rng.Next() % (sizeof kWords / sizeof kWords[0])];
    s += kBetween[rng.Next() % (sizeof kBetween / sizeof kBetween[0])];
  }
  return s;
}

// n bytes of any value but 0, which would end a request value as %00.
inline std::string NonZeroBytes(Lcg& rng, std::size_t n) {
  std::string s;
  s.reserve(n);
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(rng.Next() % 255 + 1);
  return s;
}

}  // namespace testsupport
