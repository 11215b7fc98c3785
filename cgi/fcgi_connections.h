// The connections of one FastCGI process: the listening socket, and those
// the web server keeps open for further requests (FCGI_KEEP_CONN). The
// process answers one request at a time but waits on all of them at once, so
// that a connection the server keeps idle never holds the process from a
// request that arrives on another: with single-connection processes a server
// that keeps more connections than there are processes would leave requests
// waiting on connections that no process reads.
#pragma once

#include <fcgiapp.h>

#include <vector>

#include "cgi/stop_signals.h"

namespace cgi {

class FcgiConnections {
 public:
  // Connections one process holds at most, the one being served included;
  // with all of them kept open it leaves new connections to the other
  // processes on the socket.
  static constexpr int kMaxConnections = 256;

  explicit FcgiConnections(int listeningSocket);
  // Closes every connection still open.
  ~FcgiConnections();
  FcgiConnections(const FcgiConnections&) = delete;
  FcgiConnections& operator=(const FcgiConnections&) = delete;

  // Whether the waiting could be set up; false leaves the process unable to serve.
  bool Usable() const { return epollFd_ >= 0 && listeningWatched_; }

  // Waits, the stop signals let through, until a kept connection brings its
  // next request or the listening socket a new connection, and returns the
  // request to pass to FCGX_Accept_r (which reads it, or accepts the new
  // connection); nullptr when a signal came first.
  FCGX_Request* Next(StopSignals& stop);

  // After FCGX_Finish_r of a request from Next: a connection the server keeps
  // is waited on again; a closed one frees its place.
  void Done(FCGX_Request* request);

 private:
  FCGX_Request* FreePlace();
  void WatchListening(bool watch);

  int listeningSocket_;
  int epollFd_ = -1;
  bool listeningWatched_ = false;
  // Never resized: libfcgi's streams point back to their request.
  std::vector<FCGX_Request> requests_;
};

}  // namespace cgi
