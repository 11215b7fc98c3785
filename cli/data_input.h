// Where the data comes from, and how file bytes reach the encoder literally.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

// Files and standard input are read up to these many bytes; more fails with
// code 4. One symbol holds about 1 KB, so a single symbol's input is kept
// small (the encoder needs some 15 bytes of memory per input byte); a split
// handles one piece at a time and may take a large file.
inline constexpr std::size_t kMaxSymbolInputBytes = 1u << 20;
inline constexpr std::size_t kMaxSplitInputBytes = 64u << 20;

enum class ReadStatus { Ok, TooLarge, Failed };

struct ReadResult {
  ReadStatus Status = ReadStatus::Ok;
  std::string Bytes;
  std::string Reason;  // for Failed: what the system said
};

// Reads all of `path`, or of descriptor `fd` when path is empty; TooLarge
// when there are more than `limit` bytes.
ReadResult ReadAllBytes(const std::string& path, int fd, std::size_t limit);

}  // namespace cli
