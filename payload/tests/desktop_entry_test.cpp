#include "desktop_entry.h"

#include <gtest/gtest.h>

#include "case_name.h"

namespace nyxol::payload {
namespace {

struct ExecCase {
  const char* path;
  const char* exec_value;  // as it stands in the file
};

class DesktopExecTest : public ::testing::TestWithParam<ExecCase> {};

TEST_P(DesktopExecTest, QuotesThePathAsOneArgument) {
  EXPECT_EQ(desktop_exec_argument(GetParam().path), GetParam().exec_value);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DesktopExecTest,
    ::testing::Values(ExecCase{"/opt/nyxol/nyxol-launcher", R"("/opt/nyxol/nyxol-launcher")"},
                      ExecCase{"/home/u/Some Folder/nyxol-launcher",
                               R"("/home/u/Some Folder/nyxol-launcher")"},
                      // Quote, backquote and dollar take one backslash; a backslash takes one and
                      // is then doubled again by the file's own string escapes.
                      ExecCase{R"(/a"b/x)", R"("/a\\"b/x")"},
                      ExecCase{"/a`b$c/x", R"("/a\\`b\\$c/x")"},
                      ExecCase{R"(/a\b/x)", R"("/a\\\\b/x")"},
                      // A percent sign would start a field code.
                      ExecCase{"/100%/x", R"("/100%%/x")"}),
    [](const auto& info) { return nyxol::testing::case_name(info.index, info.param.path); });

TEST(DesktopEntryTest, StartsTheLauncherInItsFolder) {
  const std::string entry =
      desktop_entry_text("/opt/Some Folder/nyxol-launcher", "/opt/Some Folder");
  EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos);
  EXPECT_NE(entry.find("\nName=NyxolLauncher\n"), std::string::npos);
  EXPECT_NE(entry.find("\nExec=\"/opt/Some Folder/nyxol-launcher\"\n"), std::string::npos);
  EXPECT_NE(entry.find("\nPath=/opt/Some Folder\n"), std::string::npos);
}

}  // namespace
}  // namespace nyxol::payload
