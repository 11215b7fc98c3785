/*
 * Reads a file or an open descriptor whole, in steps of up to 64 KB, and reports failure through
 * the result's status, never with partial bytes.
 */
#include "cli/data_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cli {

ReadResult ReadAllBytes(const std::string& path, int fd, std::size_t limit) {
  ReadResult result;
  int source = fd;
  if (!path.empty()) {
    source = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) {
      result.Status = ReadStatus::Failed;
      result.Reason = std::strerror(errno);
      return result;
    }
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(source, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.Status = ReadStatus::Failed;
      result.Reason = std::strerror(errno);
      break;
    }
    if (n == 0) break;
    // Tested before the append, so Bytes never grows past the limit; exactly limit bytes still
    // pass.
    if (result.Bytes.size() + static_cast<std::size_t>(n) > limit) {
      result.Status = ReadStatus::TooLarge;
      break;
    }
    result.Bytes.append(buffer, static_cast<std::size_t>(n));
  }
  // A descriptor passed in stays open for the caller.
  if (!path.empty()) ::close(source);
  if (result.Status != ReadStatus::Ok) result.Bytes.clear();
  return result;
}

}  // namespace cli
