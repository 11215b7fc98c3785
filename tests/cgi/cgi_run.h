// Running the real pdf417.cgi as a web server would: a cleared environment
// with only the CGI variables given, the body on stdin.
#pragma once

#include <string>
#include <vector>

#include "cgi/pages.h"
#include "support/run_process.h"

namespace cgitest {

inline constexpr char kImageHeader[] = "Content-type: image/png\n\n";

using Env = std::vector<std::string>;

inline Env GetEnv(const std::string& query) {
  return {"REQUEST_METHOD=GET", "QUERY_STRING=" + query};
}

inline Env PostEnv(const std::string& contentLength) {
  return {"REQUEST_METHOD=POST", "CONTENT_LENGTH=" + contentLength};
}

inline testsupport::ProcessResult RunCgi(const Env& env, const std::string& input = "",
                                         const testsupport::ProcessOptions& options = {}) {
  return testsupport::RunProcess(PDF417_CGI_BINARY, {}, env, input, options);
}

inline std::string ErrorPage(cgi::ErrorCode code) {
  std::string page;
  cgi::WriteErrorPage(code, page);
  return page;
}

inline std::string HelpPage() {
  std::string page;
  cgi::WriteHelpPage(page);
  return page;
}

// The PNG file of an image response, or empty when the response is not one.
inline std::string PngOf(const std::string& response) {
  const std::string header = kImageHeader;
  if (response.compare(0, header.size(), header) != 0) return {};
  return response.substr(header.size());
}

}  // namespace cgitest
