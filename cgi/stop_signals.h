// The signals that stop a persistent process (SIGTERM, SIGINT and SIGUSR1,
// FastCGI's graceful stop): held back while a request is served and let
// through only while the process waits for the next one, so that a stop
// always comes between two requests.
#pragma once

#include <signal.h>

namespace cgi {

class StopSignals {
 public:
  // Blocks the stop signals and installs a handler that only notes them.
  StopSignals();
  // Restores the signal mask and the previous handlers.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Whether a stop signal has arrived.
  bool Requested() const;

  // Waits until `fd` is readable: true when it is (or has failed), false
  // when a stop signal or another interruption came first. `listening`
  // wakes only one of the processes that share a listening socket.
  bool WaitReadable(int fd, bool listening);

 private:
  static constexpr int kCount = 3;
  sigset_t waitMask_;  // the mask before, used while waiting
  struct sigaction previous_[kCount];
  int epollFd_ = -1;
  int epollWatched_ = -1;
};

}  // namespace cgi
