// The stand-in launcher's start record, which the setup's tests read to see that it was started,
// from where, and as which process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "case_name.h"
#include "child_run.h"
#include "start_record.h"
#include "temp_folder.h"

namespace nyxol::launcher {
namespace {

namespace fs = std::filesystem;

// Holds one text for parse_exit_after_ms and its expected value, which is nullopt where the text
// must be rejected.
struct ExitAfterCase {
  const char* text;
  std::optional<std::uint32_t> expected;
};

class ExitAfterTest : public ::testing::TestWithParam<ExitAfterCase> {};

TEST_P(ExitAfterTest, AcceptsOnlyAWholeNumberOfMilliseconds) {
  EXPECT_EQ(parse_exit_after_ms(GetParam().text), GetParam().expected);
}

// The cases mark the edges: 4294967295, the largest 32-bit value, is accepted and one more is not.
// Empty, signed, suffixed and blank-led texts are all rejected.
INSTANTIATE_TEST_SUITE_P(Texts, ExitAfterTest,
                         ::testing::Values(ExitAfterCase{"1500", 1500u}, ExitAfterCase{"0", 0u},
                                           ExitAfterCase{"4294967295", 4294967295u},
                                           ExitAfterCase{"4294967296", std::nullopt},
                                           ExitAfterCase{"", std::nullopt},
                                           ExitAfterCase{"-5", std::nullopt},
                                           ExitAfterCase{"15s", std::nullopt},
                                           ExitAfterCase{" 15", std::nullopt}),
                         nyxol::testing::CaseNameFromText{});

// Runs the launcher with both display variables removed, in a folder whose name has a blank. It
// must fail with code 1, but only after appending its record.
TEST(LauncherTest, RecordsItsStartBeforeItLooksForADisplay) {
  nyxol::testing::TempFolder temp;
  const fs::path working_dir = temp / "Some Folder";
  fs::create_directories(working_dir);
  const fs::path record = temp / "record.txt";
  // A line written beforehand shows that the record file is appended to rather than overwritten.
  std::ofstream(record) << "earlier line\n";

  // record_variable names the environment variable that tells the launcher where to write its
  // record.
  const auto result = payload::testing::run_child(NYXOL_TEST_LAUNCHER, {},
                                                  {{record_variable, record.string()},
                                                   {"DISPLAY", std::nullopt},
                                                   {"WAYLAND_DISPLAY", std::nullopt}},
                                                  working_dir.string());

  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.error_output.find("no display"), std::string::npos) << result.error_output;
  std::ifstream in(record);
  std::string first, second, pid, folder;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(first, "earlier line");
  // The appended line has three tab-separated fields: the word "started", a positive process id,
  // and the working folder exactly as given.
  std::istringstream fields(second);
  std::string word;
  std::getline(fields, word, '\t');
  std::getline(fields, pid, '\t');
  std::getline(fields, folder);
  EXPECT_EQ(word, "started");
  EXPECT_GT(std::stol(pid), 0);
  EXPECT_EQ(folder, working_dir.string());
}

}  // namespace
}  // namespace nyxol::launcher
