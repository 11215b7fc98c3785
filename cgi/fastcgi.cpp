#include "cgi/fastcgi.h"

#include <fcgiapp.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/socket.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "cgi/fcgi_connections.h"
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

// Reads what is left of the request's input: on a connection the web server
// keeps for further requests it would be read as the start of the next. A
// POST's body is read by the handler already, a GET's input is only the end
// of its empty stream, in the buffer already.
void DrainInput(FCGX_Request& request) {
  char sink[4096];
  while (FCGX_GetStr(sink, sizeof sink, request.in) > 0) {
  }
}

// Sends the end of the answer, and closes the connection unless the web
// server keeps it. libfcgi's own close shuts the sending side down and then
// reads until the server has closed its end too (for up to 2 s each read), so
// that input left unread could not make the kernel reset the connection under
// an answer the server has yet to read. With the input read to its end there
// is nothing to reset: a plain close spares that wait, three system calls,
// and the server the wake-up of the process when it closes, and the process
// is free for the next connection at once.
void EndRequest(FCGX_Request& request) {
  DrainInput(request);
  if (!request.keepConnection) FCGX_Detach(&request);  // detached: closed without the shutdown
  FCGX_Finish_r(&request);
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

  FcgiConnections connections(kListeningSocket);
  if (!connections.Usable()) return 1;
  while (!stop.Requested()) {
    FCGX_Request* request = connections.Next(stop);
    if (request == nullptr) continue;
    const int accepted = FCGX_Accept_r(request);
    if (accepted < 0) {
      connections.Done(request);
      if (Transient(-accepted)) continue;
      return 1;
    }
    AnswerRequest(*request);
    EndRequest(*request);
    connections.Done(request);
  }
  return 0;
}

}  // namespace cgi
