/*
 * The tests check two things. First, to_json writes each setup record with a fixed set of keys in
 * a fixed order, and uses null for a value that is absent. Second, read_install_options accepts
 * install options either as an object with named keys or as an array by position. The read helper
 * parses the text before reading it, so each case covers parsing and reading together. A refusal
 * must name the key at fault in backticks, and other shapes are refused outright.
 */
#include "core/records.h"

#include <cmath>

#include <gtest/gtest.h>

namespace nyxol::core {
namespace {

// With only five fields set, every key is still written. mode comes out "install" and hasPayload
// true, while existing, freeMb, installDir and finished are null.
TEST(Records, SetupInfoWritesEveryKeyInOrderEvenWhenEmpty) {
  SetupInfo info;
  info.version = "0.5.0";
  info.product = "NyxolLauncher";
  info.language = "uz";
  // Each doubled backslash in this C++ literal is one character, which the expected raw JSON shows
  // escaped as two.
  info.default_dir = "C:\\Users\\ana\\AppData\\Local\\NyxolLauncher";
  info.required_mb = 40;
  EXPECT_EQ(
      to_json(info),
      R"({"mode":"install","version":"0.5.0","product":"NyxolLauncher","language":"uz",)"
      R"("defaultDir":"C:\\Users\\ana\\AppData\\Local\\NyxolLauncher","existing":null,)"
      R"("launcherRunning":false,"requiredMb":40,"freeMb":null,"hasPayload":true,"running":false,)"
      R"("installDir":null,"finished":null})");
}

TEST(Records, SetupInfoEmbedsTheNestedRecords) {
  SetupInfo info;
  // Setting update turns mode into "update".
  info.update = true;
  info.version = "0.5.0";
  info.product = "NyxolLauncher";
  info.language = "ru";
  info.default_dir = "D:\\Nyxol";
  // ExistingInstall and FinishedEvent are written as nested objects, each keeping its own key
  // order.
  info.existing = ExistingInstall{"0.4.2", "D:\\Nyxol"};
  info.launcher_running = true;
  info.required_mb = 40;
  info.free_mb = 51200;
  info.running = true;
  info.install_dir = "D:\\Nyxol";
  info.finished = FinishedEvent{false, -2, "D:\\Nyxol"};
  EXPECT_EQ(to_json(info),
            R"({"mode":"update","version":"0.5.0","product":"NyxolLauncher","language":"ru",)"
            R"("defaultDir":"D:\\Nyxol","existing":{"version":"0.4.2","dir":"D:\\Nyxol"},)"
            R"("launcherRunning":true,"requiredMb":40,"freeMb":51200,"hasPayload":true,)"
            R"("running":true,"installDir":"D:\\Nyxol",)"
            R"("finished":{"ok":false,"code":-2,"dir":"D:\\Nyxol"}})");
}

TEST(Records, EventsWriteNullForAbsentValues) {
  EXPECT_EQ(to_json(FinishedEvent{true, 0, std::nullopt}), R"({"ok":true,"code":0,"dir":null})");
  // A large negative exit code is written as a plain signed integer.
  EXPECT_EQ(to_json(FinishedEvent{false, -1073741510, "C:\\x"}),
            R"({"ok":false,"code":-1073741510,"dir":"C:\\x"})");
  EXPECT_EQ(to_json(ProgressEvent{"preparing", std::nullopt}),
            R"({"phase":"preparing","progress":null})");
  // A whole progress value keeps its fraction, so 1.0 is written as 1.0, not as 1.
  EXPECT_EQ(to_json(ProgressEvent{"finishing", 1.0}), R"({"phase":"finishing","progress":1.0})");
  EXPECT_EQ(to_json(ProgressEvent{"copying", 0.25}), R"({"phase":"copying","progress":0.25})");
  // NaN has no form in JSON, so it is written as null, the same as an absent progress.
  EXPECT_EQ(to_json(ProgressEvent{"copying", std::nan("")}),
            R"({"phase":"copying","progress":null})");
}

// A text that fails to parse is reported with the text itself. The reading then gets the parsed
// value.
Result<InstallOptions> read(std::string_view text) {
  const Result<json::Value> value = json::parse(text);
  EXPECT_TRUE(value.ok()) << text;
  return read_install_options(*value);
}

TEST(InstallOptionsReading, AcceptsTheObjectAndTheArray) {
  // The fields in order are dir, desktop shortcut, start menu shortcut, language and launch after,
  // matching the array form ["C:\\Games",false,true,"en"].
  const InstallOptions asked{"C:\\Games", false, true, "en", false};
  InstallOptions launching = asked;
  launching.launch_after = true;
  const struct {
    const char* text;
    // A reference is enough here, because asked and launching outlive the loop.
    const InstallOptions& expected;
  } accepted[] = {
      {R"({"dir":"C:\\Games","desktopShortcut":false,"startMenuShortcut":true,"language":"en"})",
       asked},
      {R"({"language":"en","startMenuShortcut":true,"extra":[1],"dir":"C:\\Games","desktopShortcut":false})",
       asked},
      {R"({"dir":"C:\\Games","desktopShortcut":false,"startMenuShortcut":true,"language":"en","x":1,"x":2})",
       asked},
      {R"(["C:\\Games",false,true,"en"])", asked},
      {R"({"dir":"C:\\Games","desktopShortcut":false,"startMenuShortcut":true,"language":"en","launchAfter":true})",
       launching},
      {R"({"dir":"C:\\Games","desktopShortcut":false,"startMenuShortcut":true,"language":"en","launchAfter":false})",
       asked},
      {R"(["C:\\Games",false,true,"en",true])", launching},
  };
  // The accepted cases show the following. Key order does not matter, and unknown keys are ignored
  // even when repeated. launchAfter may be absent, and false counts the same as absent. An array
  // of four or five elements takes the fields by position.
  for (const auto& c : accepted) {
    const Result<InstallOptions> options = read(c.text);
    ASSERT_TRUE(options.ok()) << c.text << ": " << options.error().message;
    EXPECT_EQ(*options, c.expected) << c.text;
  }
}

// A duplicated dir is refused, while the duplicated unknown key x is accepted above. For an array,
// the refusal names the key of the wrong element by its position, so the third element is
// startMenuShortcut.
TEST(InstallOptionsReading, RefusalsNameTheKey) {
  const struct {
    const char* text;
    const char* named;
  } cases[] = {
      {R"({"dir":"C:\\G","desktopShortcut":true,"startMenuShortcut":true})", "`language`"},
      {R"({"desktopShortcut":true,"startMenuShortcut":true,"language":"uz"})", "`dir`"},
      {R"({"dir":"C:\\G","dir":"D:\\G","desktopShortcut":true,"startMenuShortcut":true,"language":"uz"})",
       "`dir`"},
      {R"({"dir":"C:\\G","desktopShortcut":"yes","startMenuShortcut":true,"language":"uz"})",
       "`desktopShortcut`"},
      {R"({"dir":"C:\\G","desktopShortcut":true,"startMenuShortcut":1,"language":"uz"})",
       "`startMenuShortcut`"},
      {R"({"dir":null,"desktopShortcut":true,"startMenuShortcut":true,"language":"uz"})", "`dir`"},
      {R"({"dir":"C:\\G","desktopShortcut":true,"startMenuShortcut":true,"language":7})",
       "`language`"},
      {R"(["C:\\G",true,"no","uz"])", "`startMenuShortcut`"},
      {R"({"dir":"C:\\G","desktopShortcut":true,"startMenuShortcut":true,"language":"uz","launchAfter":"yes"})",
       "`launchAfter`"},
      {R"(["C:\\G",true,true,"uz",1])", "`launchAfter`"},
  };
  for (const auto& c : cases) {
    const Result<InstallOptions> options = read(c.text);
    ASSERT_FALSE(options.ok()) << c.text;
    EXPECT_NE(options.error().message.find(c.named), std::string::npos)
        << c.text << " -> " << options.error().message;
  }
}

// Arrays of three and of six elements are refused, and so are a bare string, null and a number.
TEST(InstallOptionsReading, RefusesOtherShapes) {
  for (const char* text : {R"(["C:\\G",true,true])", R"(["C:\\G",true,true,"uz",true,1])",
                           "\"C:\\\\G\"", "null", "42"}) {
    EXPECT_FALSE(read(text).ok()) << text;
  }
}

}  // namespace
}  // namespace nyxol::core
