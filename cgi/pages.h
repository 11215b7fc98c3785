// The two HTML responses: the help page and the error page, which shows the
// encoder's message of the code.
#pragma once

#include <string>

#include "pdf417/error_code.h"
#include "pdf417/error_text.h"

namespace cgi {

using pdf417::ErrorCode;
using pdf417::ErrorText;

// Append the complete CGI response (header, blank line, HTML) to `out`.
void WriteErrorPage(ErrorCode code, std::string& out);
void WriteHelpPage(std::string& out);

}  // namespace cgi
