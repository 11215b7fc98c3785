// Where the data comes from, and how file bytes reach the encoder literally.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

// Files and standard input are read up to this many bytes; more fails with
// code 4. Enough for the largest series of segments one split may need.
inline constexpr std::size_t kMaxInputBytes = 64u << 20;

enum class ReadStatus { Ok, TooLarge, Failed };

struct ReadResult {
  ReadStatus Status = ReadStatus::Ok;
  std::string Bytes;
  std::string Reason;  // for Failed: what the system said
};

// Reads all of `path`, or of descriptor `fd` when path is empty.
ReadResult ReadAllBytes(const std::string& path, int fd);

// The encoder always interprets escapes: doubling every "~" makes it take
// the bytes literally.
std::string DoubleTildes(std::string_view bytes);

}  // namespace cli
