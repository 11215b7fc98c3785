// The persistent way of running the program: started by a FastCGI process
// manager, it answers request after request, each exactly as a CGI run of
// the program would.
#pragma once

namespace cgi {

// Whether standard input is a listening socket, which is how a FastCGI
// process manager starts its application processes.
bool StartedByFastCgi();

// Serves the FastCGI requests that arrive on the listening socket on
// standard input, one at a time, until SIGTERM, SIGINT or SIGUSR1: a stop
// signal ends the process after the request in progress. Returns the exit
// status: 0 after a stop, 1 when the socket cannot be served.
//
// Each request goes through HandleRequest with its own parameters and
// streams, and nothing of it is kept. A request that fails without writing
// anything (no debug, or a refusal) is answered "Status: 500" with an empty
// body where the web server would have answered a failed CGI run with an
// error status; every failure writes one line naming its code to the
// request's error stream, which the web server logs.
int ServeFastCgi();

}  // namespace cgi
