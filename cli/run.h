// The program's main flow: the arguments in; the picture files or standard
// output, messages on standard error and the exit status out.
#pragma once

#include <span>
#include <string_view>

namespace cli {

// `args` are the arguments after the program name. Reads standard input
// when the data comes from there; never throws.
int RunCli(std::span<const std::string_view> args);

}  // namespace cli
