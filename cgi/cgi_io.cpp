#include "cgi/cgi_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace cgi {

const char* ProcessIo::GetEnv(const char* name) { return std::getenv(name); }

std::size_t ProcessIo::ReadInput(char* buffer, std::size_t n) {
  for (;;) {
    const ssize_t got = ::read(0, buffer, n);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return 0;  // an unreadable stdin ends the body
  }
}

bool ProcessIo::WriteOutput(const char* data, std::size_t n) {
  while (n > 0) {
    const ssize_t done = ::write(1, data, n);
    if (done < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
      // A non-blocking stdout that is full: wait for room, never answer in part.
      pollfd room{1, POLLOUT, 0};
      if (::poll(&room, 1, -1) < 0 && errno != EINTR) return false;
      continue;
    }
    data += done;
    n -= static_cast<std::size_t>(done);
  }
  return true;
}

}  // namespace cgi
