// Runs a program as a child process with exactly the environment given, feeds
// it stdin bytes and captures its stdout, stderr and exit status. Header-only
// so that every test binary can use it.
//
//   auto r = testsupport::RunProcess(PDF417_CGI_BINARY, {},
//                                    {"REQUEST_METHOD=GET", "QUERY_STRING="}, "");
//   EXPECT_EQ(r.ExitStatus, 0);
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

// What the child's standard output is connected to.
enum class StdoutMode {
  Capture,    // a pipe that is read to the end
  ClosedPipe, // a pipe whose reading end is closed before the child starts (EPIPE)
  ClosedFd,   // file descriptor 1 is not open in the child (EBADF)
  // A non-blocking pipe of one page, read a little at a time with pauses:
  // the child's writes meet EAGAIN.
  SlowNonBlocking,
};

struct ProcessOptions {
  std::chrono::milliseconds Timeout{60000};
  StdoutMode Stdout = StdoutMode::Capture;
};

struct ProcessResult {
  bool Started = false;   // false when pipes or fork failed (execve failing gives 127)
  bool TimedOut = false;  // killed after the timeout
  bool Signaled = false;  // ended by a signal (Signal holds it)
  int Signal = 0;
  int ExitStatus = -1;    // valid when neither TimedOut nor Signaled
  std::string Stdout;
  std::string Stderr;
};

namespace detail {

inline void CloseFd(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

// Writing to a child that has stopped reading must give EPIPE, not kill the
// test; the child gets the default disposition back before execve.
inline void IgnoreSigpipeOnce() {
  static const bool done = [] {
    ::signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)done;
}

inline bool MakePipe(int fds[2]) {
  return ::pipe2(fds, O_CLOEXEC) == 0;
}

}  // namespace detail

// What execve takes for `path`, `args` and `env`, pointing into them (they
// must outlive it). Built before fork: the child only calls
// async-signal-safe functions.
struct ExecVectors {
  std::vector<char*> Argv;
  std::vector<char*> Envp;
};

inline ExecVectors ExecVectorsFor(const std::string& path, const std::vector<std::string>& args,
                                  const std::vector<std::string>& env) {
  ExecVectors v;
  v.Argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& a : args) v.Argv.push_back(const_cast<char*>(a.c_str()));
  v.Argv.push_back(nullptr);
  for (const auto& e : env) v.Envp.push_back(const_cast<char*>(e.c_str()));
  v.Envp.push_back(nullptr);
  return v;
}

// `args` are the arguments after the program name; `env` entries are
// "NAME=value" and form the child's whole environment.
inline ProcessResult RunProcess(const std::string& path, const std::vector<std::string>& args,
                                const std::vector<std::string>& env, const std::string& input,
                                const ProcessOptions& options = {}) {
  detail::IgnoreSigpipeOnce();
  ProcessResult result;

  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  if (!detail::MakePipe(in) || !detail::MakePipe(out) || !detail::MakePipe(err)) {
    for (int* p : {in, out, err}) {
      detail::CloseFd(p[0]);
      detail::CloseFd(p[1]);
    }
    return result;
  }
  if (options.Stdout == StdoutMode::ClosedPipe) detail::CloseFd(out[0]);
  const bool slow = options.Stdout == StdoutMode::SlowNonBlocking;
  if (slow) {
    ::fcntl(out[1], F_SETPIPE_SZ, 4096);
    ::fcntl(out[1], F_SETFL, ::fcntl(out[1], F_GETFL) | O_NONBLOCK);
  }

  ExecVectors exec = ExecVectorsFor(path, args, env);

  const pid_t pid = ::fork();
  if (pid < 0) {
    for (int* p : {in, out, err}) {
      detail::CloseFd(p[0]);
      detail::CloseFd(p[1]);
    }
    return result;
  }
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    ::dup2(in[0], 0);
    if (options.Stdout == StdoutMode::ClosedFd) {
      ::close(1);
    } else {
      ::dup2(out[1], 1);
    }
    ::dup2(err[1], 2);
    // The pipes carry O_CLOEXEC; the dup2 copies do not.
    ::execve(path.c_str(), exec.Argv.data(), exec.Envp.data());
    ::_exit(127);
  }
  result.Started = true;
  detail::CloseFd(in[0]);
  detail::CloseFd(out[1]);
  detail::CloseFd(err[1]);

  int inFd = in[1];
  int outFd = out[0];
  int errFd = err[0];
  ::fcntl(inFd, F_SETFL, ::fcntl(inFd, F_GETFL) | O_NONBLOCK);
  std::size_t written = 0;
  if (input.empty()) detail::CloseFd(inFd);

  const auto deadline = std::chrono::steady_clock::now() + options.Timeout;
  char buffer[65536];
  while (inFd >= 0 || outFd >= 0 || errFd >= 0) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      result.TimedOut = true;
      break;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    pollfd fds[3];
    int n = 0;
    int inIndex = -1, outIndex = -1, errIndex = -1;
    if (inFd >= 0) {
      inIndex = n;
      fds[n++] = {inFd, POLLOUT, 0};
    }
    if (outFd >= 0) {
      outIndex = n;
      fds[n++] = {outFd, POLLIN, 0};
    }
    if (errFd >= 0) {
      errIndex = n;
      fds[n++] = {errFd, POLLIN, 0};
    }
    const int ready = ::poll(fds, static_cast<nfds_t>(n), static_cast<int>(left + 1));
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (inIndex >= 0 && fds[inIndex].revents != 0) {
      const ssize_t w = ::write(inFd, input.data() + written, input.size() - written);
      if (w > 0) {
        written += static_cast<std::size_t>(w);
        if (written == input.size()) detail::CloseFd(inFd);
      } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
        detail::CloseFd(inFd);  // the child stopped reading
      }
    }
    auto drain = [&](int index, int& fd, std::string& into, std::size_t most) {
      if (index < 0 || fds[index].revents == 0) return;
      const ssize_t r = ::read(fd, buffer, most);
      if (r > 0) {
        into.append(buffer, static_cast<std::size_t>(r));
      } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
        detail::CloseFd(fd);
      }
    };
    drain(outIndex, outFd, result.Stdout, slow ? 256 : sizeof buffer);
    drain(errIndex, errFd, result.Stderr, sizeof buffer);
    if (slow && outIndex >= 0 && fds[outIndex].revents != 0) ::usleep(1000);
  }
  detail::CloseFd(inFd);
  detail::CloseFd(outFd);
  detail::CloseFd(errFd);

  // A child may close its outputs and keep running: wait for it only until
  // the deadline.
  int status = 0;
  while (!result.TimedOut) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      result.TimedOut = true;
      break;
    }
    ::usleep(1000);
  }
  if (result.TimedOut) {
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (WIFEXITED(status) && !result.TimedOut) {
    result.ExitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status) && !result.TimedOut) {
    result.Signaled = true;
    result.Signal = WTERMSIG(status);
  }
  return result;
}

}  // namespace testsupport
