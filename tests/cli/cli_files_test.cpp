// Output files as the real program writes them: a split puts every segment in
// place or leaves the user's files as they were, links are followed and kept,
// devices and FIFOs are written into, any name the file system takes is
// taken, an interrupted run leaves nothing, a full non-blocking standard
// output is waited for, and every file error names the path and the reason.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cli_run.h"

namespace {

using clitest::TempDir;
using clitest::FolderEntries;

// The array also holds the literal's closing NUL, so comparisons must pass the length 8 and not
// sizeof.
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// Bytes as hard to compact as data gets, the same in every run.
std::string Noise(std::size_t n) {
  // A zero-filled string of the final length; the loop overwrites each byte in place. Equal
  // lengths give equal bytes, and a shorter result is the start of a longer one.
  std::string bytes(n, '\0');
  std::uint32_t x = 12345;
  for (char& ch : bytes) {
    x = x * 1103515245u + 12345u;
    // The top byte is used because the low bits of a generator modulo 2^32 repeat quickly: the
    // lowest bit just alternates, as both constants are odd.
    ch = static_cast<char>(x >> 24);
  }
  return bytes;
}

// File system faults for the program (see tests/support/fs_faults.cpp).
struct Faults {
  const char* RefuseName = "";  // the first rename or link onto this name fails
  bool NoTmpfile = false;  // temporary files must be named
};

// The library is preloaded even when no fault is asked for, so the cases without a fault run under
// the same conditions as the others. A fault that is not wanted sets no variable at all.
std::vector<std::string> FaultEnv(const Faults& faults) {
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LD_PRELOAD=" PDF417_FS_FAULTS,
                                  // the library is loaded before a sanitizer's runtime
                                  "ASAN_OPTIONS=verify_asan_link_order=0"};
  if (*faults.RefuseName != '\0') env.push_back(std::string("FS_FAULTS_REFUSE_NAME=") + faults.RefuseName);
  if (faults.NoTmpfile) env.push_back("FS_FAULTS_NO_TMPFILE=1");
  return env;
}

testsupport::ProcessResult RunWith(const Faults& faults, const std::vector<std::string>& args,
                                   const std::string& input = "") {
  return testsupport::RunProcess(PDF417_CLI_BINARY, args, FaultEnv(faults), input);
}


// Puts `dir` in place of every '@', so that arguments, link texts and expected messages can stand
// in tables written before the temporary folder exists. There is no way to escape an '@'.
std::string Replaced(const std::string& text, const std::string& dir) {
  std::string out;
  for (char ch : text) {
    if (ch == '@') {
      out += dir;
    } else {
      out += ch;
    }
  }
  return out;
}

// Looks at the signature only, which is enough to tell a picture from the short texts the tests
// plant. A file of fewer than 8 bytes, such as "old", compares unequal.
bool IsPng(const std::string& path) {
  return clitest::ReadFile(path).compare(0, 8, kPngSignature, 8) == 0;
}

// Gives the link's text unresolved, or an empty string when it cannot be read, as for a path that
// is no link. readlink writes no closing NUL, so the length comes from its result.
std::string LinkText(const std::string& path) {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
  return n < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
}

TEST(CliFiles, SplitPlacesEverySegmentOrLeavesTheOldFilesAsTheyWere) {
  // 2600 bytes at --col 30 make four segments; the user already has
  // r-001.png and r-002.png. Each fault makes one step of the commit fail.
  struct Case {
    // The bare file name, without the folder; an empty one marks the case that must succeed.
    const char* refused;
    const char* note;
  };
  const Case cases[] = {
      {"", "no step fails"},
      {"r-001.png", "the first step fails"},
      {"r-002.png", "a middle step, a replacement, fails"},
      {"r-003.png", "a middle step, a new file, fails"},
      {"r-004.png", "the last step fails: r-004.png cannot be replaced"},
  };
  const std::string data = Noise(2600);
  // Every case runs twice, because unnamed and named temporaries reach their final names in
  // different ways and both must be undone completely.
  for (const bool named : {false, true}) {
    for (const Case& c : cases) {
      const std::string note = std::string(c.note) + (named ? " (named temporaries)" : "");
      TempDir dir;
      clitest::WriteFile(dir / "data.bin", data);
      clitest::WriteFile(dir / "r-001.png", "the user's first file");
      clitest::WriteFile(dir / "r-002.png", "the user's second file");
      const auto r = RunWith({c.refused, named},
                             {"--data-file", dir / "data.bin", "--split", "--col", "30", "-o", dir / "r.png"});
      if (*c.refused == '\0') {
        // An ASSERT, since the scans below make sense only if the four files are there.
        ASSERT_EQ(r.ExitStatus, 0) << note << ": " << r.Stderr;
        ASSERT_EQ(dir.Entries(), (std::vector<std::string>{"data.bin", "r-001.png", "r-002.png", "r-003.png",
                                                          "r-004.png"}))
            << note;
        std::string joined;
        // Segments are scanned in the order of their names. Each must carry the matching number,
        // and their bytes joined must give the data again, so nothing is lost, doubled or swapped
        // between files.
        for (int i = 1; i <= 4; ++i) {
          // The compared prefix, such as "symbol 1 of 4", is 13 characters long; whatever follows
          // it is left open.
          const clitest::Scan scan = clitest::ScanFile(dir / ("r-00" + std::to_string(i) + ".png"));
          EXPECT_EQ(clitest::StructuredAppend(scan).substr(0, 13), "symbol " + std::to_string(i) + " of 4")
              << note;
          joined += scan.Bytes;
        }
        EXPECT_EQ(joined, data) << note;
        continue;
      }
      EXPECT_EQ(r.ExitStatus, 26) << note;
      EXPECT_EQ(r.Stderr, "pdf417: cannot rename temporary file to '" + dir / c.refused +
                              "': Operation not permitted\n")
          << note;
      // The listing includes hidden names, so a leftover temporary or backup would show here, as
      // would a new r-003.png that was not taken away again.
      EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"data.bin", "r-001.png", "r-002.png"})) << note;
      // Names alone would not do: a failure at r-004.png comes after r-001.png and r-002.png were
      // replaced, and only their content shows that they were put back.
      EXPECT_EQ(clitest::ReadFile(dir / "r-001.png"), "the user's first file") << note;
      EXPECT_EQ(clitest::ReadFile(dir / "r-002.png"), "the user's second file") << note;
    }
  }
}

TEST(CliFiles, AnOldFileThatCannotBePutBackIsKeptAndNamed) {
  // The last step fails, and so does putting r-001.png back: its old content
  // stays under the hidden name the message gives.
  TempDir dir;
  clitest::WriteFile(dir / "data.bin", Noise(2600));
  clitest::WriteFile(dir / "r-001.png", "the user's first file");
  clitest::WriteFile(dir / "r-002.png", "the user's second file");
  // Both passes share one folder, so the rename at the end of the first pass must restore exactly
  // what the second starts from.
  for (const bool named : {false, true}) {
    // Two refusals: r-004.png stops the commit, and "#2" lets the first move onto r-001.png, the
    // new segment, go through but refuses the second, which would bring the old file back.
    const auto r = RunWith({"r-004.png,r-001.png#2", named},
                           {"--data-file", dir / "data.bin", "--split", "--col", "30", "-o", dir / "r.png"});
    EXPECT_EQ(r.ExitStatus, 26);
    const std::vector<std::string> entries = dir.Entries();
    // Four entries: the kept file, data.bin, r-001.png and r-002.png. The count is asserted before
    // entries[0] is used; the hidden name sorts first because '.' comes before the letters.
    ASSERT_EQ(entries.size(), 4u) << r.Stderr;
    const std::string kept = entries[0];
    EXPECT_EQ(kept.rfind(".pdf417-", 0), 0u) << kept;
    EXPECT_EQ(std::vector<std::string>(entries.begin() + 1, entries.end()),
              (std::vector<std::string>{"data.bin", "r-001.png", "r-002.png"}));
    EXPECT_EQ(r.Stderr, "pdf417: cannot rename temporary file to '" + dir / "r-004.png" +
                            "': Operation not permitted; cannot put back '" + dir / "r-001.png" +
                            "' (Operation not permitted): its former content is in '" + dir / kept + "'\n");
    EXPECT_EQ(clitest::ReadFile(dir / kept), "the user's first file");
    // r-001.png still holds the new picture, while r-002.png is the user's again: one file that
    // cannot be put back must not keep the others from being restored.
    EXPECT_TRUE(IsPng(dir / "r-001.png"));
    EXPECT_EQ(clitest::ReadFile(dir / "r-002.png"), "the user's second file");
    // As the user would: the old content back where it was.
    ASSERT_EQ(::rename((dir / kept).c_str(), (dir / "r-001.png").c_str()), 0);
  }
}

TEST(CliFiles, AFileThatCannotBeReplacedIsFoundBeforeAnyIsTouched) {
  // In a sticky folder such as /tmp a user cannot replace another's file:
  // the run finds that out before it replaces any of the user's own.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of two users";
  // The same id is written out in setpriv's --reuid and --regid below; the three must agree, or
  // the files would belong to a third user.
  constexpr uid_t kNobody = 65534;
  TempDir dir;
  // The other user has to pass through this folder to reach shared/.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const std::string shared = dir / "shared";
  ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
  // The umask cuts the mode given to mkdir, so chmod sets it in full. With the sticky bit, anyone
  // may add files, but only a file's owner, the folder's owner or root may rename or remove one.
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  clitest::WriteFile(shared + "/data.bin", Noise(2600));
  clitest::WriteFile(shared + "/r-001.png", "the user's first file");
  clitest::WriteFile(shared + "/r-002.png", "the user's second file");
  clitest::WriteFile(shared + "/r-004.png", "someone else's file");
  // r-004.png is left out and so stays root's: it is the one file the run may not replace.
  // data.bin stays root's too, but is only read.
  for (const char* own : {"r-001.png", "r-002.png"})
    ASSERT_EQ(::chown((shared + "/" + own).c_str(), kNobody, kNobody), 0);

  // setpriv gives up root and then becomes the program, so the exit status and messages are the
  // program's own.
  const auto r = testsupport::RunProcess(
      "/usr/bin/setpriv",
      {"--reuid=65534", "--regid=65534", "--clear-groups", PDF417_CLI_BINARY, "--data-file",
       shared + "/data.bin", "--split", "--col", "30", "-o", shared + "/r.png"},
      {"PATH=/usr/bin:/bin"}, "");
  EXPECT_EQ(r.ExitStatus, 26);
  // "cannot replace", not the "cannot rename temporary file to" of a commit step that fails: the
  // wording shows that the check came before any rename.
  EXPECT_EQ(r.Stderr, "pdf417: cannot replace '" + shared + "/r-004.png': Operation not permitted\n");
  EXPECT_EQ(FolderEntries(shared), (std::vector<std::string>{"data.bin", "r-001.png", "r-002.png", "r-004.png"}));
  EXPECT_EQ(clitest::ReadFile(shared + "/r-001.png"), "the user's first file");
  EXPECT_EQ(clitest::ReadFile(shared + "/r-002.png"), "the user's second file");
  EXPECT_EQ(clitest::ReadFile(shared + "/r-004.png"), "someone else's file");
}

TEST(CliFiles, ACharacterDeviceStaysADeviceAndIsWrittenInto) {
  TempDir dir;
  const std::string device = dir / "null";
  // The numbers of Linux's null device, so bytes written into it vanish. Making a device node
  // takes privileges that a test run may lack.
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "mknod not allowed here";
  // On a file system mounted without device support the node can be made but not opened; that is a
  // matter of the machine, not of the program.
  const int probe = ::open(device.c_str(), O_WRONLY);
  if (probe < 0) GTEST_SKIP() << "devices cannot be opened in " << dir.Path();
  ::close(probe);

  const auto r = clitest::RunCli({"--data", "Hello", "-o", device});
  EXPECT_EQ(r.ExitStatus, 0) << r.Stderr;
  struct stat st {};
  // lstat and not stat, so that a link put in the device's place would be seen as a link.
  ASSERT_EQ(::lstat(device.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(st.st_rdev, makedev(1, 3));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"null"});
}

// Everything written into the FIFO until its writer closes it; the reader is
// open before the writer comes, as a consumer in a pipeline is.
std::string ReadFifo(int fd) {
  std::string got;
  char buffer[4096];
  for (;;) {
    // Polling has to come before reading: as long as no writer has opened the FIFO, a read returns
    // 0, which looks just like the end of the data. On Linux, poll keeps waiting until bytes
    // arrive or a writer has come and gone.
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 30000) <= 0) break;  // no writer came: the test fails on the bytes
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      got.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EAGAIN) {
      // 0 bytes means that the writer has closed; another error ends the loop too. Only EAGAIN,
      // nothing to read at the moment, goes back to poll.
      break;
    }
  }
  return got;
}

TEST(CliFiles, AFifoAndStandardOutputByNameAreWrittenInto) {
  const auto reference = clitest::RunCli({"--data", "Hello", "-o", "-"});
  ASSERT_EQ(reference.ExitStatus, 0);

  TempDir dir;
  const std::string fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // Without O_NONBLOCK this open would wait for a writer, which is started only further down, and
  // the test would hang.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string got;
  // The FIFO must be drained while the program runs: RunCli returns only after the program has
  // ended, and a picture larger than the pipe's buffer would block it forever.
  std::thread read([&] { got = ReadFifo(reader); });
  const auto r = clitest::RunCli({"--data", "Hello", "-o", fifo});
  // `got` belongs to the thread until the join, and the descriptor must stay open just as long.
  read.join();
  ::close(reader);
  EXPECT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(clitest::DecodePixels(got).Rgb, clitest::DecodePixels(reference.Stdout).Rgb);
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"pipe"});

  // /dev/stdout leads through /proc to the pipe the program was given.
  const auto named = clitest::RunCli({"--data", "Hello", "-o", "/dev/stdout"});
  EXPECT_EQ(named.ExitStatus, 0) << named.Stderr;
  EXPECT_EQ(clitest::DecodePixels(named.Stdout).Rgb, clitest::DecodePixels(reference.Stdout).Rgb);
}

TEST(CliFiles, LinksAreFollowedAndKept) {
  // In each case the folder has target/ (with x.png when `exists`) and the
  // links given; -o names out.png. "@" stands for the folder.
  struct Case {
    // The name of each link in the folder and the text it holds, in which "@" is replaced too.
    std::vector<std::pair<std::string, std::string>> links;
    bool exists;
    int status;
    std::string stderrText;
    const char* note;
  };
  // In the cases that work, the file the links lead to ends up as a picture and the links stay
  // links. In those that fail, nothing at all is created.
  const Case cases[] = {
      {{{"out.png", "target/x.png"}}, true, 0, "", "a relative link: its file is replaced"},
      {{{"out.png", "@/target/x.png"}}, true, 0, "", "an absolute link"},
      {{{"out.png", "target/x.png"}}, false, 0, "", "a link that leads nowhere: its file is created"},
      {{{"out.png", "mid.png"}, {"mid.png", "target/x.png"}}, true, 0, "", "a chain of links: the last file"},
      {{{"out.png", "target/../target/x.png"}}, false, 0, "", "a link through folders"},
      {{{"out.png", "nowhere/x.png"}}, false, 25,
       "pdf417: cannot create '@/nowhere/x.png': No such file or directory\n", "a link into a missing folder"},
      {{{"out.png", "loop.png"}, {"loop.png", "out.png"}}, false, 25,
       "pdf417: cannot create '@/out.png': Too many levels of symbolic links\n", "a loop"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "target").c_str(), 0755), 0);
    if (c.exists) clitest::WriteFile(dir / "target/x.png", "old");
    // The expected listing is built along with the links: target and the links themselves, sorted
    // as Entries gives them. Any stray file next to out.png breaks the comparison.
    std::vector<std::string> names = {"target"};
    for (const auto& [name, text] : c.links) {
      ASSERT_EQ(::symlink(Replaced(text, dir.Path()).c_str(), (dir / name).c_str()), 0);
      names.push_back(name);
    }
    std::sort(names.begin(), names.end());

    const auto r = clitest::RunCli({"--silent", "--data", "Hello", "-o", dir / "out.png"});
    EXPECT_EQ(r.ExitStatus, c.status) << c.note;
    // The message names the place the link leads to, nowhere/x.png, and not the out.png that was
    // asked for; for the loop it is out.png.
    EXPECT_EQ(r.Stderr, Replaced(c.stderrText, dir.Path())) << c.note;
    EXPECT_EQ(dir.Entries(), names) << c.note;
    // Had the program renamed its result onto the link, out.png would now be a plain file and its
    // link text empty.
    for (const auto& [name, text] : c.links) EXPECT_EQ(LinkText(dir / name), Replaced(text, dir.Path())) << c.note;
    if (c.status == 0) {
      // x.png must be alone here, because a temporary could also have been left in the folder the
      // link leads to.
      EXPECT_EQ(FolderEntries(dir / "target"), std::vector<std::string>{"x.png"}) << c.note;
      EXPECT_TRUE(IsPng(dir / "target/x.png")) << c.note;
    } else {
      EXPECT_EQ(FolderEntries(dir / "target"), c.exists ? std::vector<std::string>{"x.png"} : std::vector<std::string>{})
          << c.note;
    }
  }
}

TEST(CliFiles, AFolderAsOutputIsAUsageError) {
  // A folder is to be recognised with and without a closing slash, through a dot, as the test's
  // own folder, and through a link to one.
  for (const char* name : {"sub/", "sub", "sub/.", ".", "link"}) {
    for (const bool split : {false, true}) {
      TempDir dir;
      ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
      ASSERT_EQ(::symlink("sub", (dir / "link").c_str()), 0);
      const std::string output = dir / name;
      std::vector<std::string> args = {"--data", "Hello", "-o", output};
      if (split) args.push_back("--split");
      const auto r = clitest::RunCli(args);
      const std::string note = output + (split ? " with --split" : "");
      EXPECT_EQ(r.ExitStatus, 64) << note;
      // Only the first line is compared, so what the program prints after it may change freely.
      EXPECT_EQ(r.Stderr.substr(0, r.Stderr.find('\n')),
                "pdf417: -o wants a file name, not the folder '" + output + "'")
          << note;
      EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"link", "sub"})) << note;
      EXPECT_EQ(FolderEntries(dir / "sub"), std::vector<std::string>{}) << note;
    }
  }
}

TEST(CliFiles, AnyNameTheFileSystemTakesIsWritten) {
  TempDir dir;
  // 255 bytes is the longest name common Linux file systems take. A temporary named after the
  // output with something added would be too long here, although the output itself is allowed.
  const std::string longest = std::string(251, 'n') + ".png";  // 255 bytes
  const auto one = clitest::RunCli({"--data", "Hello", "-o", dir / longest});
  EXPECT_EQ(one.ExitStatus, 0) << one.Stderr;
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{longest});
  EXPECT_TRUE(IsPng(dir / longest));

  // One byte more, 256 in all: the file system's own refusal has to reach the user, under the name
  // that was given.
  const std::string tooLong = std::string(252, 'n') + ".png";
  const auto refused = clitest::RunCli({"--data", "Hello", "-o", dir / tooLong});
  EXPECT_EQ(refused.ExitStatus, 25);
  EXPECT_EQ(refused.Stderr, "pdf417: cannot create '" + dir / tooLong + "': File name too long\n");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{longest});

  // Segment names of 255 bytes: the stem and "-001.png".
  TempDir split;
  // 247 bytes and the 8 of "-001.png" make 255. The -o name itself has only 251, so it is the
  // derived names that reach the limit.
  const std::string stem(247, 's');
  clitest::WriteFile(split / "data.bin", Noise(2600));
  const auto r = clitest::RunCli({"--data-file", split / "data.bin", "--split", "--col", "30", "-o", split / (stem + ".png")});
  EXPECT_EQ(r.ExitStatus, 0) << r.Stderr;
  std::vector<std::string> expected = {"data.bin"};
  for (const char* n : {"-001.png", "-002.png", "-003.png", "-004.png"}) expected.push_back(stem + n);
  EXPECT_EQ(split.Entries(), expected);
}

TEST(CliFiles, FileErrorsNameThePathAndTheReason) {
  struct Case {
    std::vector<std::string> args;  // "@" stands for the test's folder
    Faults faults;
    int status;
    std::string stderrText;
    const char* note;
  };
  const std::vector<std::string> split = {"--data-file", "@/data.bin", "--split", "--col", "30"};
  // Works on a copy of `split`, so each case gets the common arguments with just its own output
  // added.
  auto withSplit = [&](const std::string& output) {
    std::vector<std::string> args = split;
    args.push_back("-o");
    args.push_back(output);
    return args;
  };
  // Status 25 goes with a file that cannot be created, 26 with a failure after that: a write or a
  // rename. /dev/full opens normally and refuses every write, which makes it a case of the second
  // kind.
  const Case cases[] = {
      {{"--data", "x", "-o", "/nonexistent/x.png"}, {"", false}, 25,
       "pdf417: cannot create '/nonexistent/x.png': No such file or directory\n", "a missing folder"},
      {{"--data", "x", "-o", "@/data.bin/x.png"}, {"", false}, 25, "pdf417: cannot create '@/data.bin/x.png': Not a directory\n",
       "a file as folder"},
      {withSplit("@/no/r.png"), {"", false}, 25, "pdf417: cannot create '@/no/r-001.png': No such file or directory\n",
       "a split into a missing folder, found before any work"},
      {{"--data", "x", "-o", "/dev/full"}, {"", false}, 26, "pdf417: cannot write '/dev/full': No space left on device\n",
       "a device that is full"},
      {{"--data", "x", "-o", "@/x.png"}, {"x.png", false}, 26,
       "pdf417: cannot rename temporary file to '@/x.png': Operation not permitted\n", "a rename refused"},
      {{"--data", "x", "-o", "@/x.png"}, {"x.png", true}, 26,
       "pdf417: cannot rename temporary file to '@/x.png': Operation not permitted\n",
       "a rename refused, named temporaries"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // Written for every case, also those that do not read it, so that one expected listing fits
    // all; one case uses it as the folder that is none.
    clitest::WriteFile(dir / "data.bin", Noise(2600));
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(Replaced(a, dir.Path()));
    const auto r = RunWith(c.faults, args);
    EXPECT_EQ(r.ExitStatus, c.status) << c.note;
    EXPECT_EQ(r.Stderr, Replaced(c.stderrText, dir.Path())) << c.note;
    // Whatever went wrong, neither the output nor a temporary may remain.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"data.bin"}) << c.note;
  }
}

// The program started in the background, its output discarded.
pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  const std::string program = PDF417_CLI_BINARY;
  // Built before the fork, so that the child only makes system calls and allocates nothing between
  // fork and execve.
  testsupport::ExecVectors exec = testsupport::ExecVectorsFor(program, args, env);
  const pid_t pid = ::fork();
  // execve returns only when it fails; the child then leaves with 127 through _exit, without
  // running the test program's exit handlers or flushing its buffers a second time.
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execve(program.c_str(), exec.Argv.data(), exec.Envp.data());
    ::_exit(127);
  }
  // The caller has to wait for this process. A failed fork comes back as -1 and must be checked
  // before the value is used.
  return pid;
}

// The temporary files that `pid` holds in `folder`: unnamed ones (its
// descriptors show them as "FOLDER/#INODE (deleted)") and hidden named ones.
std::size_t Temporaries(pid_t pid, const std::string& folder) {
  std::size_t count = 0;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  // A descriptor may be closed between the listing and the reading of its link; LinkText then
  // gives an empty string, which is not counted.
  for (const std::string& fd : FolderEntries(fds))
    if (LinkText(fds + "/" + fd).rfind(folder + "/#", 0) == 0) ++count;
  // Any hidden name counts, so the folder must hold no other dot files.
  for (const std::string& name : FolderEntries(folder))
    if (name[0] == '.') ++count;
  return count;
}

// Finds out by trying, since not every file system supports O_TMPFILE. The file never gets a name,
// so closing it leaves nothing behind.
bool UnnamedFilesWorkIn(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

TEST(CliFiles, AnInterruptedSplitLeavesNothingBehind) {
  struct Case {
    int signal;
    bool named;
  };
  // SIGKILL cannot be caught: only unnamed temporaries vanish with it.
  const Case cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGKILL, false},
                        {SIGINT, true},  {SIGTERM, true},  {SIGHUP, true}};
  const std::string data = Noise(300000);  // some 400 segments
  for (const Case& c : cases) {
    const std::string note = std::string(strsignal(c.signal)) + (c.named ? ", named temporaries" : "");
    TempDir scratch;
    char real[PATH_MAX];
    // /proc shows descriptors with resolved paths. If the temporary folder were reached through a
    // link, the prefix compared in Temporaries would never match, so the real path is used
    // throughout.
    ASSERT_NE(::realpath(scratch.Path().c_str(), real), nullptr);
    const std::string dir = real;
    if (c.signal == SIGKILL && !UnnamedFilesWorkIn(dir)) continue;  // named ones stay after SIGKILL
    clitest::WriteFile(dir + "/data.bin", data);
    // An old file at the first segment's name: the interrupted run must neither replace it nor
    // move it away.
    clitest::WriteFile(dir + "/r-001.png", "the user's file");

    const pid_t pid = Start({"--data-file", dir + "/data.bin", "--split", "--col", "30", "-o", dir + "/r.png"},
                            FaultEnv({"", c.named}));
    // Must stop the test when fork has failed: kill with a pid of -1 would signal every process it
    // is allowed to reach.
    ASSERT_GT(pid, 0);
    // Mid-split: two segments written and waiting (a guard against a hang,
    // not a timing).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int status = 0;
    bool ended = false;
    // Two temporaries show that the split is under way. The loop also watches for the program
    // ending early, since waiting for temporaries would then run to the deadline.
    while (Temporaries(pid, dir) < 2 && std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        ended = true;
        break;
      }
      ::usleep(500);
    }
    // That waitpid has already collected the process, so its pid may no longer be signalled or
    // waited for.
    ASSERT_FALSE(ended) << note << ": the split ended before it could be interrupted";
    ::kill(pid, c.signal);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Two endings are accepted: death by the signal itself, or a handler that cleans up and exits
    // with 128 plus its number, for example 130 for SIGINT, which is 2. SIGKILL can only give the
    // first.
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == c.signal) ||
                (WIFEXITED(status) && WEXITSTATUS(status) == 128 + c.signal))
        << note << ": status " << status;
    // Shows both that the hidden temporaries are gone and that no segment was left under its final
    // name.
    EXPECT_EQ(FolderEntries(dir), (std::vector<std::string>{"data.bin", "r-001.png"})) << note;
    EXPECT_EQ(clitest::ReadFile(dir + "/r-001.png"), "the user's file") << note;
  }
}

TEST(CliFiles, AFullNonBlockingStandardOutputIsWaitedFor) {
  // A picture of many pipe pages, into one page read slowly.
  const std::vector<std::string> args = {"--silent", "--cmode", "3", "--col", "30", "--xdim", "10", "-o", "-"};
  const std::string data = Noise(800);
  const auto reference = clitest::RunCli(args, data);
  ASSERT_EQ(reference.ExitStatus, 0);
  // More than 16384 bytes, so a pipe of one page is sure to fill several times; a smaller picture
  // might pass without ever meeting a full pipe.
  ASSERT_GT(reference.Stdout.size(), 4u * 4096u);

  testsupport::ProcessOptions options;
  // A write to a full non-blocking pipe fails with EAGAIN instead of waiting. A program that took
  // this for an error would stop with a message or a cut picture.
  options.Stdout = testsupport::StdoutMode::SlowNonBlocking;
  const auto r = testsupport::RunProcess(PDF417_CLI_BINARY, args, {"PATH=/usr/bin:/bin"}, data, options);
  EXPECT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.Stderr, "");
  // The size is checked first, as it shows a cut output more plainly than a failed comparison of
  // pixels.
  EXPECT_EQ(r.Stdout.size(), reference.Stdout.size());
  EXPECT_EQ(clitest::DecodePixels(r.Stdout).Rgb, clitest::DecodePixels(reference.Stdout).Rgb);
}

}  // namespace
