/*
 * Confines the stop signals to the time a process waits. The constructor blocks them and prepares
 * a mask that lets them through; WaitReadable hands that mask to the kernel for the length of the
 * wait, and the handler sets a process-wide flag that Requested and later waits read.
 */
#include "cgi/stop_signals.h"

#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>

namespace cgi {

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGUSR1};

// The handler's only effect; it runs only inside WaitReadable.
volatile std::sig_atomic_t stopRequested = 0;

void NoteStop(int) { stopRequested = 1; }

}  // namespace

StopSignals::StopSignals() {
  static_assert(std::size(kStopSignals) == kCount);
  stopRequested = 0;
  sigset_t stop;
  sigemptyset(&stop);
  for (int s : kStopSignals) sigaddset(&stop, s);
  sigprocmask(SIG_BLOCK, &stop, &waitMask_);
  // Taken out even if they were blocked beforehand, or they could not end a wait.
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
  if (epollFd_ >= 0) ::close(epollFd_);
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], &previous_[i], nullptr);
  }
  sigprocmask(SIG_SETMASK, &waitMask_, nullptr);
}

bool StopSignals::Requested() const { return stopRequested != 0; }

bool StopSignals::WaitReadable(int fd, bool listening) {
  // With the signals blocked, none can slip in between this test and the wait: epoll_pwait and
  // ppoll switch the mask atomically.
  if (stopRequested) return false;
  if (listening) {
    // Exclusive wake-ups: a connection wakes one waiting process, not all.
    if (epollFd_ < 0) epollFd_ = epoll_create1(EPOLL_CLOEXEC);
    if (epollFd_ >= 0 && epollWatched_ != fd) {
      struct epoll_event event = {};
      event.events = EPOLLIN | EPOLLEXCLUSIVE;
      event.data.fd = fd;
      if (epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event) == 0) epollWatched_ = fd;
    }
    // If epoll could not be set up, the ppoll below waits instead.
    if (epollWatched_ == fd) {
      struct epoll_event event;
      return epoll_pwait(epollFd_, &event, 1, -1, &waitMask_) > 0;
    }
  }
  struct pollfd wait = {fd, POLLIN, 0};
  return ppoll(&wait, 1, nullptr, &waitMask_) > 0;
}

}  // namespace cgi
