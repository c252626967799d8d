/*
 * Table-checks parent_path, last_component and join_path under both the Windows and the POSIX
 * rules. Roots have no parent and an empty last component, and a trailing run of separators is
 * dropped before the path is split.
 */
#include "core/paths.h"

#include <gtest/gtest.h>

namespace nyxol::core {
namespace {

// One row: a path, the family whose rules apply, its expected parent (none at a root or for a
// relative path without a separator) and its expected last component.
struct ParentCase {
  OsFamily family;
  const char* path;
  std::optional<std::string> parent;
  const char* last;
};

TEST(Paths, ParentAndLastComponentStopAtTheRoot) {
  // Windows roots here are drive roots, a server-and-share pair and a device prefix with a drive;
  // under POSIX a backslash is an ordinary character in a name.
  const ParentCase cases[] = {
      {OsFamily::windows, "C:\\a\\b", "C:\\a", "b"},
      {OsFamily::windows, "C:\\a\\b\\\\", "C:\\a", "b"},
      {OsFamily::windows, "C:\\a", "C:\\", "a"},
      {OsFamily::windows, "C:/a/b", "C:/a", "b"},
      {OsFamily::windows, "C:\\", std::nullopt, ""},
      {OsFamily::windows, "\\\\server\\share\\games", "\\\\server\\share\\", "games"},
      {OsFamily::windows, "\\\\server\\share", std::nullopt, ""},
      {OsFamily::windows, "\\\\.\\D:\\x", "\\\\.\\D:\\", "x"},
      {OsFamily::windows, "relative", std::nullopt, "relative"},
      {OsFamily::windows, "rel\\child", "rel", "child"},
      {OsFamily::posix, "/home/ana/games", "/home/ana", "games"},
      {OsFamily::posix, "/home", "/", "home"},
      {OsFamily::posix, "/", std::nullopt, ""},
      {OsFamily::posix, "/a\\b", "/", "a\\b"},
  };
  for (const ParentCase& c : cases) {
    EXPECT_EQ(parent_path(c.family, c.path), c.parent) << c.path;
    EXPECT_EQ(last_component(c.family, c.path), c.last) << c.path;
  }
}

// No separator is added when the base already ends in one, whether a backslash or a slash, so
// "D:\\" and "/" do not get a second one.
TEST(Paths, JoinAddsOneSeparatorOfThePlatform) {
  EXPECT_EQ(join_path(OsFamily::windows, "C:\\Games", "NyxolLauncher"), "C:\\Games\\NyxolLauncher");
  EXPECT_EQ(join_path(OsFamily::windows, "D:\\", "NyxolLauncher"), "D:\\NyxolLauncher");
  EXPECT_EQ(join_path(OsFamily::windows, "D:/games/", "x"), "D:/games/x");
  EXPECT_EQ(join_path(OsFamily::posix, "/home/ana", "x"), "/home/ana/x");
  EXPECT_EQ(join_path(OsFamily::posix, "/", "x"), "/x");
}

}  // namespace
}  // namespace nyxol::core
