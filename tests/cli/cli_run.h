// Running the real pdf417 program in a folder of its own, and reading what it
// wrote: files, PNG pixels, and what ZXingReader scans from them.
#pragma once

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/png_inspect.h"
#include "support/run_process.h"

namespace clitest {

inline constexpr char kReader[] = "/usr/bin/ZXingReader";
inline constexpr char kSvgToPng[] = "/usr/bin/rsvg-convert";

// A fresh folder under TMPDIR, removed with everything in it.
// Every entry's name in `folder`, sorted (hidden ones included).
inline std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* e = readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class TempDir {
 public:
  TempDir() {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/pdf417-cli-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) path_ = buf.data();
  }
  ~TempDir() {
    if (!path_.empty()) {
      const std::string cmd = "chmod -R u+rwx '" + path_ + "' && rm -rf '" + path_ + "'";
      if (std::system(cmd.c_str()) != 0) {
      }
    }
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Every entry's name, sorted (hidden ones included).
  std::vector<std::string> Entries() const { return FolderEntries(path_); }

 private:
  std::string path_;
};

inline testsupport::ProcessResult RunCli(const std::vector<std::string>& args,
                                         const std::string& input = "") {
  return testsupport::RunProcess(PDF417_CLI_BINARY, args, {"PATH=/usr/bin:/bin"}, input);
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// What ZXingReader reports for one picture file.
struct Scan {
  bool Ok = false;
  std::string Bytes;  // the raw bytes of the content (-bytes)
  std::string Text;   // the plain report, for its other lines
};

inline Scan ScanFile(const std::string& path) {
  Scan scan;
  const auto bytes = testsupport::RunProcess(kReader, {"-bytes", path}, {}, "");
  const auto text = testsupport::RunProcess(kReader, {path}, {}, "");
  scan.Ok = bytes.ExitStatus == 0 && text.ExitStatus == 0 &&
            text.Stdout.find("Format:     PDF417") != std::string::npos;
  scan.Bytes = bytes.Stdout;
  scan.Text = text.Stdout;
  return scan;
}

// The reader's line "Structured Append: symbol i of N (parity/id: 'ID')".
inline std::string StructuredAppend(const Scan& scan) {
  const std::string key = "Structured Append: ";
  const std::size_t at = scan.Text.find(key);
  if (at == std::string::npos) return {};
  const std::size_t end = scan.Text.find('\n', at);
  return scan.Text.substr(at + key.size(), end == std::string::npos ? end : end - at - key.size());
}

// An SVG rendered to PNG by an independent renderer; empty on failure.
inline std::string SvgToPngFile(const std::string& svgPath) {
  const std::string png = svgPath + ".png";
  const auto r = testsupport::RunProcess(kSvgToPng, {"-o", png, svgPath}, {}, "");
  return r.ExitStatus == 0 ? png : std::string();
}

// Pixels of a PNG as width, height and RGB bytes, for comparing pictures.
struct Pixels {
  bool Ok = false;
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::vector<std::uint8_t> Rgb;
};

inline Pixels DecodePixels(const std::string& png) {
  Pixels p;
  const testsupport::DecodedPng d = testsupport::DecodeRgb(png);
  if (!d.ok) return p;
  p.Ok = true;
  p.Width = d.header.width;
  p.Height = d.header.height;
  p.Rgb = d.image.rgb;
  return p;
}

}  // namespace clitest
