// The real program answering into a non-blocking standard output that a slow
// client drains: the whole image arrives and the request succeeds.
#include <gtest/gtest.h>

#include <string>

#include "cgi_run.h"
#include "support/png_inspect.h"

namespace {

TEST(CgiSlowClient, AFullNonBlockingOutputIsWaitedFor) {
  // An image of several pipe pages, into one page read slowly.
  std::string data;
  for (int i = 0; i < 900; ++i) data += static_cast<char>('A' + (i * 7) % 26);
  const cgitest::Env env = cgitest::GetEnv("data=" + data + "&col=30&xdim=12");
  const testsupport::ProcessResult reference = cgitest::RunCgi(env);
  ASSERT_EQ(reference.ExitStatus, 0);
  ASSERT_GT(reference.Stdout.size(), 4u * 4096u);

  testsupport::ProcessOptions options;
  options.Stdout = testsupport::StdoutMode::SlowNonBlocking;
  const testsupport::ProcessResult r = cgitest::RunCgi(env, "", options);
  EXPECT_EQ(r.ExitStatus, 0);
  EXPECT_EQ(r.Stdout.size(), reference.Stdout.size());
  const testsupport::DecodedPng got = testsupport::DecodeRgb(cgitest::PngOf(r.Stdout));
  ASSERT_TRUE(got.ok);
  EXPECT_EQ(got.image.rgb, testsupport::DecodeRgb(cgitest::PngOf(reference.Stdout)).image.rgb);
}

}  // namespace
