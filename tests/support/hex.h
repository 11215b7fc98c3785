// Bytes written as hexadecimal digits: the %XX of a request, the ~Xhh escape
// of the data, and dumps for people to read.
#pragma once

#include <string>
#include <string_view>

namespace testsupport {

// Appends two digits of b, upper case unless `lower`.
inline void AppendHexByte(std::string& out, unsigned char b, bool lower = false) {
  const char* digits = lower ? "0123456789abcdef" : "0123456789ABCDEF";
  out.push_back(digits[b >> 4]);
  out.push_back(digits[b & 15]);
}

// Two upper-case digits, as in "%4A" or "~X4A".
inline std::string HexByte(unsigned char b) {
  std::string out;
  AppendHexByte(out, b);
  return out;
}

// Every byte as `prefix` and two digits, except those `keep` accepts.
inline std::string EscapeBytes(std::string_view bytes, std::string_view prefix,
                               bool (*keep)(unsigned char) = nullptr) {
  std::string out;
  out.reserve(bytes.size() * (prefix.size() + 2));
  for (unsigned char c : bytes) {
    if (keep != nullptr && keep(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.append(prefix);
      AppendHexByte(out, c);
    }
  }
  return out;
}

// Every byte as %XX.
inline std::string PercentEncodeAll(std::string_view bytes) { return EscapeBytes(bytes, "%"); }

// Letters and digits as they are, every other byte as %XX.
inline std::string PercentEncode(std::string_view bytes) {
  return EscapeBytes(bytes, "%", [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

// Every byte as the escape ~Xhh.
inline std::string TildeHexAll(std::string_view bytes) { return EscapeBytes(bytes, "~X"); }

// Lower-case digits without separators, for dumps in test output and files.
inline std::string HexDump(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) AppendHexByte(out, c, true);
  return out;
}

}  // namespace testsupport
