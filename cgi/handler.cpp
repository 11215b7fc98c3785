#include "cgi/handler.h"

#include <string>

#include "cgi/pages.h"
#include "cgi/request.h"
#include "cgi/request_settings.h"
#include "render/barcode_image.h"

namespace cgi {

namespace {

constexpr const char* kImageHeader = "Content-type: image/png\n\n";

// A failure ends the request with its code; the page is only a courtesy to
// a client in debug mode, so a failed write of it does not change the code.
int Fail(CgiIo& io, bool debug, ErrorCode code) {
  if (debug) {
    std::string page;
    WriteErrorPage(code, page);
    io.WriteOutput(page.data(), page.size());
  }
  return static_cast<int>(code);
}

int Respond(CgiIo& io, const std::string& response) {
  return io.WriteOutput(response.data(), response.size()) ? 0 : kExitResponseNotWritten;
}

int Serve(CgiIo& io, bool& debug) {
  const RequestText request = ReadRequest(io);
  if (request.ExitStatus == 4) {
    return Fail(io, request.OverlongHasDebug, pdf417::kInvalidDataToEncode);
  }
  if (request.ExitStatus != 0) return request.ExitStatus;

  RequestParams params(request.Text.c_str());
  if (params.Lookup("help") != nullptr) {
    std::string page;
    WriteHelpPage(page);
    return Respond(io, page);
  }
  debug = params.Lookup("debug") != nullptr;

  const render::BarcodeSettings settings = ReadSettings(params);
  pdf417::Pdf417Barcode barcode;
  if (ErrorCode e = render::ApplySettings(settings, barcode)) return Fail(io, debug, e);

  std::string response = kImageHeader;
  if (ErrorCode e = render::RenderPng(settings, barcode, response)) return Fail(io, debug, e);
  return Respond(io, response);
}

}  // namespace

int HandleRequest(CgiIo& io) {
  bool debug = false;
  try {
    return Serve(io, debug);
  } catch (...) {
    // Everything of the request is released by now; report it, if asked,
    // with a page small enough to need no fresh memory of note.
    try {
      if (debug) Fail(io, true, pdf417::kUnknownException);
    } catch (...) {
    }
    return kExitException;
  }
}

}  // namespace cgi
