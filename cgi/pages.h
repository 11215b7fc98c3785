// Error texts and the two HTML responses: the help page and the error page.
#pragma once

#include <string>

#include "pdf417/error_code.h"

namespace cgi {

using pdf417::ErrorCode;

// Message of a code; "Error: Unknown error." for codes without one.
const char* ErrorText(ErrorCode code);

// Append the complete CGI response (header, blank line, HTML) to `out`.
void WriteErrorPage(ErrorCode code, std::string& out);
void WriteHelpPage(std::string& out);

}  // namespace cgi
