// The signals that stop a persistent process (SIGTERM, SIGINT and SIGUSR1,
// FastCGI's graceful stop): held back while a request is served and let
// through only while the process waits for the next one, so that a stop
// always comes between two requests.
#pragma once

#include <signal.h>
#include <sys/epoll.h>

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

  // epoll_pwait on `epollFd` with the stop signals let through: the number
  // of events, 0 or -1 when a stop signal or another interruption came
  // first (or at once, when a stop was noted already). A stop that is
  // pending when events are ready wins over them.
  int Wait(int epollFd, struct epoll_event* events, int maxEvents);

 private:
  static constexpr int kCount = 3;
  sigset_t stopSet_;
  sigset_t waitMask_;  // the mask before, used while waiting
  struct sigaction previous_[kCount];
};

}  // namespace cgi
