#include "payload_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "case_name.h"

namespace nyxol::payload {
namespace {

constexpr bool y = true;
constexpr bool n = false;

struct OptionsCase {
  const char* text;
  bool silent;
  bool no_desktop;
  bool no_start_menu;
  bool update;
  std::optional<std::string> install_dir;
};

class PayloadOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(PayloadOptionsTest, ReadsTheSwitchesAsAnNsisInstallerWould) {
  const OptionsCase& c = GetParam();
  const PayloadOptions options = parse_payload_options(c.text);
  EXPECT_EQ(options.silent, c.silent);
  EXPECT_EQ(options.no_desktop, c.no_desktop);
  EXPECT_EQ(options.no_start_menu, c.no_start_menu);
  EXPECT_EQ(options.update, c.update);
  EXPECT_EQ(options.install_dir, c.install_dir);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Texts, PayloadOptionsTest,
    ::testing::Values(
        //          text                                     /S /NODESKTOP /NOSTARTMENU /UPDATE  folder
        OptionsCase{"",                                      n, n, n, n, std::nullopt},
        OptionsCase{"/S",                                    y, n, n, n, std::nullopt},
        OptionsCase{"/S /D=/opt/Some Folder",                y, n, n, n, "/opt/Some Folder"},
        OptionsCase{"/S /NODESKTOP /NOSTARTMENU /D=/u/N L",  y, y, y, n, "/u/N L"},
        // The folder runs to the end, blanks and later switches included.
        OptionsCase{"/D=/x /S  y ",                          n, n, n, n, "/x /S  y "},
        OptionsCase{"/S   /UPDATE   /D=/srv/a  b",           y, n, n, y, "/srv/a  b"},
        // Only an exact "/S" is silent; the other switches ignore case.
        OptionsCase{"/s /silent /S2",                        n, n, n, n, std::nullopt},
        OptionsCase{"/nodesktop /NoStartMenu /update",       n, y, y, y, std::nullopt},
        OptionsCase{"/UPDATE /ARGS whatever /P",             n, n, n, y, std::nullopt},
        // "/D=" needs a blank before it and must not be quoted.
        OptionsCase{"/S/D=/x",                               n, n, n, n, std::nullopt},
        OptionsCase{"\"/D=/quoted dir\" /S",                 y, n, n, n, std::nullopt},
        OptionsCase{"\"/S\"",                                 y, n, n, n, std::nullopt},
        OptionsCase{"/S /D=",                                y, n, n, n, std::nullopt}),
    nyxol::testing::CaseNameFromText{});
// clang-format on

}  // namespace
}  // namespace nyxol::payload
