// pdf417: the command-line generator.
#include <csignal>
#include <string_view>
#include <vector>

#include "cli/run.h"

int main(int argc, char** argv) {
  // A closed pipe on standard output is a write error to report, not a death.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return cli::RunCli(args);
}
