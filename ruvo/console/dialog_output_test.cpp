// The delivery of the dialog's output: whole pieces, the first failure kept
// for good, and a reader that has gone away.
#include "dialog_output.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "debug_capture.h"
#include "file_descriptor.h"
#include "process_state_guard.h"

using namespace testing_support;

namespace {

TEST(DialogOutput, DeliversEachPieceWholeUntilAWriteFails) {
  ProcessStateGuard processState;
  std::ostringstream stream;
  DialogOutput output(stream, false);
  EXPECT_TRUE(output.deliver("first screen\n"));
  EXPECT_TRUE(output.deliver(std::string("with a \0 byte\n", 14)));
  EXPECT_FALSE(output.failed());
  EXPECT_EQ("", output.failure());
  EXPECT_EQ(std::string("first screen\nwith a \0 byte\n", 27), stream.str());

  DebugCapture debug;
  stream.setstate(std::ios::badbit);
  EXPECT_FALSE(output.deliver("lost\n"));
  EXPECT_TRUE(output.failed());
  EXPECT_EQ("error writing standard output: write failed", output.failure());
  EXPECT_EQ("DEBUG: Error writing standard output\n", debug.text());
  // Once failed, always failed: a stream that recovers gets nothing more,
  // and the failure is said once.
  stream.clear();
  EXPECT_FALSE(output.deliver("later\n"));
  EXPECT_EQ(std::string("first screen\nwith a \0 byte\n", 27), stream.str());
  EXPECT_EQ("DEBUG: Error writing standard output\n", debug.text());
}

TEST(DialogOutput, AnOutputTheCallerClosedFailsItsFirstWrite) {
  std::ostringstream stream;
  DialogOutput output(stream, true);
  EXPECT_FALSE(output.deliver("screen\n"));
  EXPECT_EQ("error writing standard output: Bad file descriptor",
            output.failure());
  EXPECT_EQ("", stream.str());
}

// Standard output on a pipe whose reader has gone: the write fails with
// EPIPE instead of killing the process, and SIGPIPE is left to the handler
// that was there before.
TEST(DialogOutput, AReaderThatWentAwayFailsTheWriteWithoutASignal) {
  static volatile sig_atomic_t signals = 0;
  struct sigaction counting = {}, before = {};
  counting.sa_handler = [](int) { signals = signals + 1; };
  sigemptyset(&counting.sa_mask);
  ASSERT_EQ(0, sigaction(SIGPIPE, &counting, &before));
  int ends[2];
  ASSERT_EQ(0, pipe(ends));
  FileDescriptor reader(ends[0]), writer(ends[1]);
  reader = FileDescriptor();
  std::cout.flush();
  FileDescriptor savedOut(dup(STDOUT_FILENO));
  ASSERT_EQ(STDOUT_FILENO, dup2(writer.get(), STDOUT_FILENO));

  DialogOutput output(std::cout, false);
  const bool delivered = output.deliver("screen\n");
  struct sigaction after = {};
  sigaction(SIGPIPE, nullptr, &after);

  dup2(savedOut.get(), STDOUT_FILENO);
  std::cout.clear();
  clearerr(stdout);
  sigaction(SIGPIPE, &before, nullptr);
  EXPECT_FALSE(delivered);
  EXPECT_EQ("error writing standard output: Broken pipe", output.failure());
  EXPECT_EQ(0, signals);
  EXPECT_EQ(counting.sa_handler, after.sa_handler);
}

}  // namespace
