// Linked into the static program only. libfcgi's FCGX_OpenSocket, which
// this program never calls (the web server hands it its socket), resolves
// host names; in a static program the C library's resolver would need the
// shared libraries of the C library at run time, and the linker warns of it.
// This stand-in keeps the resolver out: it finds no host.
#include <netdb.h>

extern "C" struct hostent* gethostbyname(const char*) {
  h_errno = HOST_NOT_FOUND;
  return nullptr;
}
