// File system faults for the real program, on cue: a library for LD_PRELOAD
// that makes the calls below fail as a real folder would, where no real
// folder can be made to fail at exactly that step. Set in the environment:
//   FS_FAULTS_REFUSE_NAME=NAME[#N][,NAME[#N]]...
//                               the Nth (default: first) rename or link onto
//                               a file called NAME, in any folder, fails with
//                               EPERM, as for a file that cannot be replaced
//   FS_FAULTS_NO_TMPFILE=1      opening with O_TMPFILE fails with
//                               EOPNOTSUPP, as on a file system without it
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in front of the C library's rename, link and open families, and either fails a call with
// errno set or passes it on. The rename and link wrappers ask Refused about the target path, the
// open wrappers ask TmpfileRefused about the flags, before the real call is made. Next finds the
// following definition of the same name in library search order, so a forwarding wrapper does not
// call itself. The rules are read from the environment once, and all rename and link wrappers
// share their counters.
template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// The atomic counter can be neither copied nor moved, so the rules are held through unique_ptr to
// live in a vector.
struct Rule {
  std::string Name;
  int Nth = 1;
  std::atomic<int> Seen{0};
};

std::vector<std::unique_ptr<Rule>> ParseRules(const char* text) {
  std::vector<std::unique_ptr<Rule>> rules;
  std::string list = text != nullptr ? text : "";
  // "a.png#2,b.png" gives a.png with Nth 2, then b.png with the default 1. Null or empty text
  // gives no rules, and a trailing comma adds none.
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    std::string item = list.substr(0, comma);
    list = comma == std::string::npos ? "" : list.substr(comma + 1);
    auto rule = std::make_unique<Rule>();
    const std::size_t hash = item.find('#');
    rule->Name = item.substr(0, hash);
    if (hash != std::string::npos) rule->Nth = ::atoi(item.c_str() + hash + 1);
    rules.push_back(std::move(rule));
  }
  return rules;
}

bool Refused(const char* to) {
  static const std::vector<std::unique_ptr<Rule>> rules = ParseRules(::getenv("FS_FAULTS_REFUSE_NAME"));
  if (to == nullptr) return false;
  const char* slash = ::strrchr(to, '/');
  const char* name = slash != nullptr ? slash + 1 : to;
  for (const auto& rule : rules) {
    // The name is compared first, so other targets are not counted. With Nth 2 the first match
    // leaves Seen at 1 and passes, the second makes it 2 and fails, the third makes it 3 and
    // passes.
    if (rule->Name == name && ++rule->Seen == rule->Nth) {
      errno = EPERM;
      return true;
    }
  }
  return false;
}

bool TmpfileRefused(int flags) {
  static const bool refused = ::getenv("FS_FAULTS_NO_TMPFILE") != nullptr;
  // O_TMPFILE includes the O_DIRECTORY bit, so the whole mask must match; testing for any common
  // bit would also refuse a plain directory open.
  if (!refused || (flags & O_TMPFILE) != O_TMPFILE) return false;
  errno = EOPNOTSUPP;
  return true;
}

// Callers need to pass a mode only with O_CREAT or O_TMPFILE, and reading an argument that was not
// passed is undefined. Otherwise 0 is handed on, which the real open ignores.
mode_t ModeArgument(int flags, va_list args) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int))
                                                                     : 0;
}

}  // namespace

extern "C" {

int rename(const char* from, const char* to) noexcept {
  if (Refused(to)) return -1;
  return Next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept {
  if (Refused(to)) return -1;
  return Next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) noexcept {
  if (Refused(to)) return -1;
  return Next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(fromDir, from, toDir, to,
                                                                                      flags);
}

int link(const char* from, const char* to) noexcept {
  if (Refused(to)) return -1;
  return Next<int (*)(const char*, const char*)>("link")(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) noexcept {
  if (Refused(to)) return -1;
  return Next<int (*)(int, const char*, int, const char*, int)>("linkat")(fromDir, from, toDir, to, flags);
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  if (TmpfileRefused(flags)) return -1;
  return Next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

// Code built for 64-bit file offsets can call the names ending in 64. They are separate symbols,
// so without their own wrappers such opens would bypass the check.
int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  if (TmpfileRefused(flags)) return -1;
  return Next<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  if (TmpfileRefused(flags)) return -1;
  return Next<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  if (TmpfileRefused(flags)) return -1;
  return Next<int (*)(int, const char*, int, ...)>("openat64")(dir, path, flags, mode);
}

}  // extern "C"
