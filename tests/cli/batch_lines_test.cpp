// --batch input as lines: LF and CRLF end them, empty lines make no symbol
// but keep their numbers.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/batch_lines.h"

namespace {

using Lines = std::vector<std::pair<std::size_t, std::string>>;

// Each text is copied into a string of its own, so the whole result can be compared at once, line
// numbers included.
Lines Split(std::string_view input) {
  Lines lines;
  for (const cli::BatchLine& line : cli::BatchLines(input)) lines.emplace_back(line.Number, line.Text);
  return lines;
}

TEST(BatchLines, LineEndsAndEmptyLines) {
  const struct {
    // A std::string and not a C string, because the NUL case holds "\0\n" with its length of 2
    // given; read as a C string it would be empty.
    std::string input;
    Lines lines;
    const char* note;
  } cases[] = {
      {"", {}, "no input, no line"},
      {"a", {{1, "a"}}, "a last line without a line end"},
      {"a\nb\n", {{1, "a"}, {2, "b"}}, "LF"},
      {"a\r\nb\r\n", {{1, "a"}, {2, "b"}}, "CRLF"},
      {"a\n\nb\n\n", {{1, "a"}, {3, "b"}}, "empty lines keep their numbers"},
      {"\r\n\r\nc", {{3, "c"}}, "a CRLF alone is an empty line"},
      {"a\rb\n", {{1, "a\rb"}}, "a CR inside a line is data"},
      {"x\r", {{1, "x\r"}}, "so is a CR at the very end"},
      {std::string("\0\n", 2), {{1, std::string("\0", 1)}}, "a NUL byte is data"},
      {" \n\t\n", {{1, " "}, {2, "\t"}}, "blank lines are not empty"},
  };
  // The cases differ mostly in bytes that print badly, so the note is what tells a failing one
  // apart.
  for (const auto& c : cases) EXPECT_EQ(Split(c.input), c.lines) << c.note;
}

}  // namespace
