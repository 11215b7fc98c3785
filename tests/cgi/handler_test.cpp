// The handler driven in-process: the paths a real process cannot easily
// reach (an exception, a failing output) and the absence of state between
// requests.
#include "cgi/handler.h"

#include <gtest/gtest.h>

#include <string>

#include "cgi/pages.h"
#include "fake_io.h"

namespace {

using cgitest::FakeIo;

FakeIo Get(const std::string& query) {
  FakeIo io;
  io.Env = {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", query}};
  return io;
}

std::string ErrorPage(cgi::ErrorCode code) {
  std::string page;
  cgi::WriteErrorPage(code, page);
  return page;
}

TEST(HandleRequest, ExceptionWhileReadingEndsWith27AndNoOutput) {
  FakeIo io = Get("debug=1");
  io.ThrowOnGetEnv = true;
  EXPECT_EQ(cgi::HandleRequest(io), 27);
  EXPECT_EQ(io.Output, "");  // debug is not known yet
}

TEST(HandleRequest, ExceptionInDebugModeWritesThePageFor27) {
  FakeIo io = Get("debug=1");
  io.ThrowOnFirstWrite = true;  // the image write throws; the page follows
  EXPECT_EQ(cgi::HandleRequest(io), 27);
  EXPECT_EQ(io.Output, ErrorPage(27));
}

TEST(HandleRequest, ExceptionWithoutDebugWritesNothing) {
  FakeIo io = Get("");
  io.ThrowOnFirstWrite = true;
  EXPECT_EQ(cgi::HandleRequest(io), 27);
  EXPECT_EQ(io.Output, "");
}

TEST(HandleRequest, FailedWriteOfImageOrHelpGives26) {
  for (const char* query : {"", "help=1"}) {
    FakeIo io = Get(query);
    io.FailWrites = true;
    EXPECT_EQ(cgi::HandleRequest(io), 26) << query;
  }
}

TEST(HandleRequest, FailedWriteOfErrorPageKeepsTheCode) {
  FakeIo io = Get("debug&col=0&debug=");
  io.FailWrites = true;
  EXPECT_EQ(cgi::HandleRequest(io), 10);
}

TEST(HandleRequest, WritesTheWholeResponseAtOnce) {
  FakeIo io = Get("data=abc");
  EXPECT_EQ(cgi::HandleRequest(io), 0);
  EXPECT_EQ(io.Writes, 1);
  EXPECT_EQ(io.Output.rfind("Content-type: image/png\n\n\x89PNG", 0), 0u);
}

TEST(HandleRequest, NoStateCarriesOverBetweenRequests) {
  // A debug request followed by the same failure without debug: silent.
  FakeIo first = Get("debug=1&col=0");
  EXPECT_EQ(cgi::HandleRequest(first), 10);
  EXPECT_EQ(first.Output, ErrorPage(10));
  FakeIo second = Get("col=0");
  EXPECT_EQ(cgi::HandleRequest(second), 10);
  EXPECT_EQ(second.Output, "");
  FakeIo third = Get("");
  EXPECT_EQ(cgi::HandleRequest(third), 0);
}

}  // namespace
