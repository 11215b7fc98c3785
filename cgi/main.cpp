// pdf417.cgi: started by the web server once per request (CGI), or once
// for many requests by a FastCGI process manager.
#include <csignal>

#include "cgi/cgi_io.h"
#include "cgi/fastcgi.h"
#include "cgi/handler.h"

int main() {
  if (cgi::StartedByFastCgi()) return cgi::ServeFastCgi();
  // A client that went away must give a failed write (exit status 26), not
  // a killed process.
  std::signal(SIGPIPE, SIG_IGN);
  cgi::ProcessIo io;
  return cgi::HandleRequest(io);
}
