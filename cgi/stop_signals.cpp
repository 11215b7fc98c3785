#include "cgi/stop_signals.h"

#include <cerrno>
#include <csignal>
#include <iterator>

namespace cgi {

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGUSR1};

// The handler's only effect; it runs only inside Wait.
volatile std::sig_atomic_t stopRequested = 0;

void NoteStop(int) { stopRequested = 1; }

bool AnyStopSignal(const sigset_t& set) {
  for (int s : kStopSignals) {
    if (sigismember(&set, s) == 1) return true;
  }
  return false;
}

}  // namespace

StopSignals::StopSignals() {
  static_assert(std::size(kStopSignals) == kCount);
  stopRequested = 0;
  sigemptyset(&stopSet_);
  for (int s : kStopSignals) sigaddset(&stopSet_, s);
  sigprocmask(SIG_BLOCK, &stopSet_, &waitMask_);
  for (int s : kStopSignals) sigdelset(&waitMask_, s);

  struct sigaction action = {};
  action.sa_handler = NoteStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the wait must end
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], &action, &previous_[i]);
  }
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], &previous_[i], nullptr);
  }
  sigprocmask(SIG_SETMASK, &waitMask_, nullptr);
}

bool StopSignals::Requested() const { return stopRequested != 0; }

int StopSignals::Wait(int epollFd, struct epoll_event* events, int maxEvents) {
  if (stopRequested) return 0;
  const int ready = epoll_pwait(epollFd, events, maxEvents, -1, &waitMask_);
  if (ready <= 0) return ready;
  // With an event ready the wait returns without letting a pending signal
  // through, so that under unbroken load a stop would wait for a pause that
  // never comes. Taken here, it ends the process after the request in
  // progress all the same.
  sigset_t pending;
  if (sigpending(&pending) != 0 || !AnyStopSignal(pending)) return ready;
  const struct timespec now = {0, 0};
  while (sigtimedwait(&stopSet_, nullptr, &now) > 0) {
  }
  stopRequested = 1;
  return 0;
}

}  // namespace cgi
