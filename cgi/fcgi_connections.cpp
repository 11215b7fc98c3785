#include "cgi/fcgi_connections.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace cgi {

namespace {

// The epoll tag of the listening socket; a connection's tag is its place.
constexpr std::uint32_t kListeningTag = FcgiConnections::kMaxConnections;

}  // namespace

FcgiConnections::FcgiConnections(int listeningSocket)
    : listeningSocket_(listeningSocket), requests_(kMaxConnections) {
  for (FCGX_Request& request : requests_) {
    if (FCGX_InitRequest(&request, listeningSocket, FCGI_FAIL_ACCEPT_ON_INTR) != 0) return;
  }
  epollFd_ = epoll_create1(EPOLL_CLOEXEC);
  if (epollFd_ >= 0) WatchListening(true);
}

FcgiConnections::~FcgiConnections() {
  for (FCGX_Request& request : requests_) {
    if (request.ipcFd < 0) continue;
    FCGX_Detach(&request);  // idle: a plain close, no wait for the server
    FCGX_Free(&request, 1);
  }
  if (epollFd_ >= 0) ::close(epollFd_);
}

// Exclusive wake-ups: a new connection wakes one of the processes that wait
// on the socket, not all of them. Such a watch cannot be changed, only
// removed and added again.
void FcgiConnections::WatchListening(bool watch) {
  if (watch == listeningWatched_) return;
  struct epoll_event event = {};
  event.events = EPOLLIN | EPOLLEXCLUSIVE;
  event.data.u32 = kListeningTag;
  if (epoll_ctl(epollFd_, watch ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, listeningSocket_, &event) == 0) {
    listeningWatched_ = watch;
  }
}

FCGX_Request* FcgiConnections::FreePlace() {
  for (FCGX_Request& request : requests_) {
    if (request.ipcFd < 0) return &request;
  }
  return nullptr;
}

FCGX_Request* FcgiConnections::Next(StopSignals& stop) {
  // One event at a time: epoll hands out the ready ones in turn.
  struct epoll_event event;
  if (stop.Wait(epollFd_, &event, 1) <= 0) return nullptr;
  if (event.data.u32 == kListeningTag) return FreePlace();
  return &requests_[event.data.u32];
}

void FcgiConnections::Done(FCGX_Request* request) {
  if (request->ipcFd >= 0) {
    // One-shot: the connection is not reported again while its request is
    // served, and its watch is renewed here. A connection that libfcgi
    // replaced by a new one under the same number lost its watch when it was
    // closed, and gets a new one.
    struct epoll_event event = {};
    event.events = EPOLLIN | EPOLLONESHOT;
    event.data.u32 = static_cast<std::uint32_t>(request - requests_.data());
    if (epoll_ctl(epollFd_, EPOLL_CTL_MOD, request->ipcFd, &event) != 0 &&
        (errno != ENOENT || epoll_ctl(epollFd_, EPOLL_CTL_ADD, request->ipcFd, &event) != 0)) {
      // A connection that cannot be waited on would never be read again.
      FCGX_Detach(request);
      FCGX_Free(request, 1);
    }
  }
  WatchListening(FreePlace() != nullptr);
}

}  // namespace cgi
