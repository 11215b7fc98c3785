// Runs the real pdf417 program with its standard error on a pseudo-terminal,
// as a user at a terminal sees it, and returns what the terminal received.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/run_process.h"

namespace clitest {

struct TerminalRun {
  bool Started = false;
  int ExitStatus = -1;
  std::string Terminal;  // the bytes written to standard error, unchanged
};

// Standard input and output are /dev/null; `env` is the whole environment.
inline TerminalRun RunOnTerminal(const std::vector<std::string>& args,
                                 const std::vector<std::string>& env) {
  TerminalRun run;
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    if (master >= 0) ::close(master);
    return run;
  }
  const char* name = ::ptsname(master);
  const int slave = name ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  if (slave < 0) {
    ::close(master);
    return run;
  }
  // Raw: the bytes arrive as written ("\n" not turned into "\r\n").
  termios mode {};
  if (::tcgetattr(slave, &mode) == 0) {
    ::cfmakeraw(&mode);
    ::tcsetattr(slave, TCSANOW, &mode);
  }

  const std::string program = PDF417_CLI_BINARY;
  testsupport::ExecVectors exec = testsupport::ExecVectorsFor(program, args, env);

  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(slave);
    ::close(master);
    return run;
  }
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(slave, 2);
    ::signal(SIGPIPE, SIG_DFL);
    ::execve(program.c_str(), exec.Argv.data(), exec.Envp.data());
    ::_exit(127);
  }
  run.Started = true;
  ::close(slave);
  // Once the program has ended and the terminal is drained, reading fails
  // with EIO.
  char buffer[4096];
  for (;;) {
    pollfd fd = {master, POLLIN, 0};
    if (::poll(&fd, 1, 60000) <= 0) {
      ::kill(pid, SIGKILL);  // a program that hangs fails the test, not the suite
      break;
    }
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0) {
      run.Terminal.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  ::close(master);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace clitest
