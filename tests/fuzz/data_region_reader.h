// Reads a symbol's data region back into data bytes, written from the
// symbology's rules alone so that it can judge what the encoder wrote: text
// compaction with its four sub-modes, shifts and the 913 byte shift, byte
// compaction (901 and 924), numeric compaction (902) and reader
// initialisation (921) and ECI groups (925, 926, 927), across which text
// keeps its sub-mode; reading stops at the Macro PDF417 control block (928).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzcheck {

// Bytes 0..255; a control codeword c (921, an ECI head or an ECI value) is
// ControlMark(c).
constexpr int ControlMark(int codeword) { return 0x1000 + codeword; }

namespace detail {

inline constexpr char kMixed[] = "0123456789&\r\t,:#-.$/+%*=^";   // values 0..24
inline constexpr char kPunct[] = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";  // values 0..28

enum class Sub { Alpha, Lower, Mixed, Punct };
enum class Shift { None, Punct, Alpha };

class TextReader {
 public:
  // One text value 0..29; false when the value means nothing here.
  bool Value(int v, std::vector<int>& out) {
    if (shift_ == Shift::Punct) {
      shift_ = Shift::None;
      if (v == 29) return false;
      out.push_back(static_cast<unsigned char>(kPunct[v]));
      return true;
    }
    if (shift_ == Shift::Alpha) {
      shift_ = Shift::None;
      if (v < 26) out.push_back('A' + v);
      else if (v == 26) out.push_back(' ');
      else return false;
      return true;
    }
    switch (sub_) {
      case Sub::Alpha:
      case Sub::Lower:
        if (v < 26) out.push_back((sub_ == Sub::Alpha ? 'A' : 'a') + v);
        else if (v == 26) out.push_back(' ');
        else if (v == 27) {
          if (sub_ == Sub::Alpha) sub_ = Sub::Lower;
          else shift_ = Shift::Alpha;
        } else if (v == 28) sub_ = Sub::Mixed;
        else shift_ = Shift::Punct;
        return true;
      case Sub::Mixed:
        if (v < 25) out.push_back(static_cast<unsigned char>(kMixed[v]));
        else if (v == 25) sub_ = Sub::Punct;
        else if (v == 26) out.push_back(' ');
        else if (v == 27) sub_ = Sub::Lower;
        else if (v == 28) sub_ = Sub::Alpha;
        else shift_ = Shift::Punct;
        return true;
      case Sub::Punct:
        if (v < 29) out.push_back(static_cast<unsigned char>(kPunct[v]));
        else sub_ = Sub::Alpha;
        return true;
    }
    return false;
  }
  // A shift left open at the end of a run (or before a 913) is filler.
  void EndRun() { shift_ = Shift::None; }
  void Latch() { sub_ = Sub::Alpha, shift_ = Shift::None; }

 private:
  Sub sub_ = Sub::Alpha;
  Shift shift_ = Shift::None;
};

// The codewords of a numeric run, in groups of up to 15, to decimal digits.
inline bool NumericRun(const std::vector<std::uint16_t>& run, std::vector<int>& out) {
  for (std::size_t g = 0; g < run.size(); g += 15) {
    std::vector<int> digits;  // least significant first
    for (std::size_t k = g; k < run.size() && k < g + 15; ++k) {
      int carry = run[k];
      for (int& d : digits) {
        const int x = d * 900 + carry;
        d = x % 10;
        carry = x / 10;
      }
      for (; carry != 0; carry /= 10) digits.push_back(carry % 10);
    }
    // Each group is the digit 1 followed by the digits it carries.
    if (digits.empty() || digits.back() != 1) return false;
    digits.pop_back();
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) out.push_back('0' + *it);
  }
  return true;
}

inline void SixBytes(const std::uint16_t* five, std::vector<int>& out) {
  std::uint64_t value = 0;
  for (int k = 0; k < 5; ++k) value = value * 900 + five[k];
  for (int shift = 40; shift >= 0; shift -= 8) out.push_back(static_cast<int>((value >> shift) & 0xFF));
}

}  // namespace detail

// Reads codewords 1 .. codewords[0] - 1. False when something in them is
// not a valid encoding.
inline bool ReadDataRegion(const std::vector<std::uint16_t>& codewords, std::vector<int>& out) {
  if (codewords.empty() || codewords[0] > codewords.size()) return false;
  const std::size_t end = codewords[0];
  enum class Mode { Text, Byte, Byte6, Numeric } mode = Mode::Text;
  detail::TextReader text;
  std::size_t i = 1;
  while (i < end) {
    const std::uint16_t c = codewords[i];
    if (c >= 900 && !(c == 913 && mode == Mode::Text)) {
      ++i;
      switch (c) {
        case 900: mode = Mode::Text, text.Latch(); break;
        case 901: mode = Mode::Byte; break;
        case 924: mode = Mode::Byte6; break;
        case 902: mode = Mode::Numeric; break;
        case 921: out.push_back(ControlMark(c)); break;
        case 925:
        case 926:
        case 927: {
          // The ECI head and its one or two values; the mode stays.
          const std::size_t values = c == 926 ? 2 : 1;
          if (i + values > end) return false;
          out.push_back(ControlMark(c));
          for (std::size_t k = 0; k < values; ++k) {
            if (codewords[i] >= 900) return false;
            out.push_back(ControlMark(codewords[i++]));
          }
          break;
        }
        case 928: return true;
        default: return false;
      }
      continue;
    }
    if (mode == Mode::Text) {
      for (; i < end; ++i) {
        const std::uint16_t t = codewords[i];
        if (t == 913) {
          text.EndRun();
          if (i + 1 >= end || codewords[i + 1] > 255) return false;
          out.push_back(codewords[++i]);
          continue;
        }
        if (t >= 900) break;
        if (!text.Value(t / 30, out) || !text.Value(t % 30, out)) return false;
      }
      text.EndRun();
      continue;
    }
    std::vector<std::uint16_t> run;
    for (; i < end && codewords[i] < 900; ++i) run.push_back(codewords[i]);
    if (mode == Mode::Numeric) {
      if (!detail::NumericRun(run, out)) return false;
    } else if (mode == Mode::Byte6) {
      // Only whole groups: six bytes in five codewords.
      if (run.size() % 5 != 0) return false;
      for (std::size_t g = 0; g < run.size(); g += 5) detail::SixBytes(&run[g], out);
    } else {
      // A group of five is six bytes only when more of the run follows it;
      // the codewords after the last such group are one byte each.
      const std::size_t groups = run.empty() ? 0 : (run.size() - 1) / 5;
      for (std::size_t g = 0; g < groups; ++g) detail::SixBytes(&run[5 * g], out);
      for (std::size_t k = 5 * groups; k < run.size(); ++k) {
        if (run[k] > 255) return false;
        out.push_back(run[k]);
      }
    }
  }
  return true;
}

}  // namespace fuzzcheck
