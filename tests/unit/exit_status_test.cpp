#include "core/exit_status.h"

#include <climits>

#include <gtest/gtest.h>

namespace nyxol::core {
namespace {

using platform::OsFamily;

TEST(ProcessExitStatus, ZeroMeansSuccessOnlyAndWindowsKeepsAllBits) {
  const struct {
    OsFamily family;
    std::int32_t code;
    int seen;
  } cases[] = {
      {OsFamily::posix, 0, 0},
      {OsFamily::posix, 3, 3},
      {OsFamily::posix, 255, 255},
      {OsFamily::posix, 257, 1},
      {OsFamily::posix, -1, 255},
      {OsFamily::posix, -2, 254},
      // Non-zero codes whose low byte is 0 would read as success.
      {OsFamily::posix, 256, 1},
      {OsFamily::posix, 512, 1},
      {OsFamily::posix, -256, 1},
      {OsFamily::posix, INT_MIN, 1},
      {OsFamily::windows, 256, 256},
      {OsFamily::windows, -2, -2},
      {OsFamily::windows, INT_MIN, INT_MIN},
      // 259 is STILL_ACTIVE: a parent that polls GetExitCodeProcess would wait for ever.
      {OsFamily::windows, 259, 1},
      {OsFamily::windows, 258, 258},
      {OsFamily::posix, 259, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(process_exit_status(c.family, c.code), c.seen)
        << (c.family == OsFamily::posix ? "posix " : "windows ") << c.code;
  }
}

}  // namespace
}  // namespace nyxol::core
