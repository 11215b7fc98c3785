#include "cgi/fastcgi.h"

#include <fcgiapp.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/socket.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "cgi/fcgi_io.h"
#include "cgi/handler.h"
#include "cgi/pages.h"
#include "cgi/stop_signals.h"

namespace cgi {

namespace {

constexpr int kListeningSocket = 0;  // FastCGI's FCGI_LISTENSOCK_FILENO

// What a web server makes of a CGI run that failed without output.
constexpr char kFailureResponse[] = "Status: 500 Internal Server Error\n\n";

void AnswerRequest(FCGX_Request& request) {
  FcgiIo io(request);
  const int status = HandleRequest(io);
  // The exit status a CGI run would have, in the request's end record.
  FCGX_SetExitStatus(status, request.out);
  if (status == 0) return;
  if (io.BytesWritten() == 0 && !io.OutputFailed()) {
    io.WriteOutput(kFailureResponse, sizeof kFailureResponse - 1);
  }
  // Formatted on the stack: the failure may be exhausted memory.
  char line[160];
  std::snprintf(line, sizeof line, "pdf417.cgi: request failed with code %d: %s", status,
                ErrorText(static_cast<ErrorCode>(status)));
  io.WriteErrorLine(line);
}

// On a connection the web server keeps for further requests, input left of
// this one would be read as the start of the next.
void DrainInput(FCGX_Request& request) {
  char sink[4096];
  while (FCGX_GetStr(sink, sizeof sink, request.in) > 0) {
  }
}

// Another process took the connection, or a signal came: wait again. Any
// other error of accept() ends the process (libfcgi retries the passing
// ones itself), so that the process manager starts a fresh one rather than
// this one spinning on a socket it cannot serve.
bool Transient(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

// A CGI process gives all its memory back when it exits; a persistent one
// must give back what a large picture took once the request is over. Left
// to itself, glibc's allocator raises its mmap threshold after the first
// large buffer it frees, and later large buffers stay on the heap for good.
// Fixed thresholds keep every buffer of 1 MiB or more (the rasters of large
// pictures) in a mapping of its own, unmapped when freed, while the smaller
// ones that every request needs (zlib's state, the rows of small pictures)
// are reused from the heap without fresh page faults.
void KeepMemoryFlat() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  mallopt(M_TRIM_THRESHOLD, 4 << 20);
#endif
}

}  // namespace

bool StartedByFastCgi() {
  struct sockaddr_storage peer;
  socklen_t length = sizeof peer;
  if (getpeername(kListeningSocket, reinterpret_cast<struct sockaddr*>(&peer), &length) == 0 ||
      errno != ENOTCONN) {
    return false;
  }
  int listening = 0;
  socklen_t size = sizeof listening;
  return getsockopt(kListeningSocket, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 &&
         listening != 0;
}

int ServeFastCgi() {
  if (FCGX_Init() != 0) return 1;
  KeepMemoryFlat();
  // After FCGX_Init, which installs handlers of its own.
  std::signal(SIGPIPE, SIG_IGN);
  StopSignals stop;
  // Several processes may wait on the socket; the one that loses the race for
  // a connection must go back to waiting rather than block in accept().
  const int flags = fcntl(kListeningSocket, F_GETFL);
  if (flags < 0 || fcntl(kListeningSocket, F_SETFL, flags | O_NONBLOCK) != 0) return 1;

  FCGX_Request request;
  if (FCGX_InitRequest(&request, kListeningSocket, FCGI_FAIL_ACCEPT_ON_INTR) != 0) return 1;
  int status = 0;
  while (!stop.Requested()) {
    // A connection kept open by the web server brings its next request
    // itself; otherwise the next request is a new connection.
    const bool kept = request.ipcFd >= 0;
    if (!stop.WaitReadable(kept ? request.ipcFd : kListeningSocket, !kept)) continue;
    const int accepted = FCGX_Accept_r(&request);
    if (accepted < 0) {
      if (Transient(-accepted)) continue;
      status = 1;
      break;
    }
    AnswerRequest(request);
    if (request.keepConnection) DrainInput(request);
    FCGX_Finish_r(&request);
  }
  FCGX_Free(&request, 1);
  return status;
}

}  // namespace cgi
