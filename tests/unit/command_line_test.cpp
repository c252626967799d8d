/*
 * Tests the command-line helpers. read_arg_tail drops the executable path and keeps the rest.
 * scan_switches reads /S, /P and /UPDATE from that rest. build_installer_args turns it into the
 * installer's arguments, and installer_args_folder reads the /D= folder back.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

namespace nyxol::core {
namespace {

struct TailCase {
  const char* what;
  std::u16string command_line;
  std::string tail;
};

// Leading whitespace is skipped. A quoted path ends at the next quote, with backslash no escape,
// or swallows the whole line when no quote follows. An unquoted path ends at the first whitespace,
// which includes U+3000, U+2028 and U+00A0 but not U+200B. The tail comes back in UTF-8 as
// written, trailing blanks included, with an unpaired surrogate turned into the replacement
// character.
TEST(ReadArgTail, SplitsOffTheExecutablePathAsTheSystemKeepsIt) {
  const TailCase cases[] = {
      {"empty line", u"", ""},
      {"quoted path alone", u"\"C:\\Program Files\\Setup.exe\"", ""},
      {"quoted path, then switches", u"\"C:\\Program Files\\Setup.exe\"  /UPDATE", "/UPDATE"},
      {"quoted path without closing quote", u"\"C:\\Program Files\\Setup.exe /S", ""},
      {"unquoted path alone", u"C:\\Setup.exe", ""},
      {"unquoted path, blanks kept inside the tail", u"C:\\Setup.exe   /S /D=C:\\My  Games",
       "/S /D=C:\\My  Games"},
      {"leading and Unicode whitespace", u" \t\"C:\\a b\\s.exe\"\u3000\u2028/P", "/P"},
      {"backslash is no escape", u"\"C:\\dir\\\" /S", "/S"},
      {"no-break space ends an unquoted path", u"setup.exe\u00A0/S", "/S"},
      {"zero-width space is no whitespace", u"setup.exe\u200B/S", ""},
      {"trailing whitespace kept", u"s.exe /D=C:\\x  ", "/D=C:\\x  "},
      {"unpaired high surrogate", u"s.exe /D=C:\\\xD800x", "/D=C:\\\xEF\xBF\xBDx"},
      {"unpaired low surrogate at the end", u"s.exe /D=\xDC00", "/D=\xEF\xBF\xBD"},
      {"surrogate pair", u"s.exe /D=C:\\\U0001F600", "/D=C:\\\xF0\x9F\x98\x80"},
      {"Cyrillic folder", u"s.exe /D=C:\\Игры", "/D=C:\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B"},
  };
  for (const TailCase& c : cases) {
    EXPECT_EQ(read_arg_tail(c.command_line), c.tail) << c.what;
  }
}

struct SwitchCase {
  std::string tail;
  Switches switches;
  std::string installer_args;
};

// The flags are listed in the order /S, /P, /UPDATE, and only whole words in capitals match.
// Scanning stops at /ARGS or /D=: words after /ARGS are dropped up to the last /D=, and a /D=
// folder runs to the end, so "/D=C:\x /S" finds no /S. In the installer's arguments /P becomes /S,
// and /S is put first only when neither was found.
TEST(Switches, ScanAndInstallerArgumentsStopAtTheFolderOrArgsWord) {
  const SwitchCase cases[] = {
      {"", {}, "/S"},
      {"/UPDATE", {false, false, true}, "/S /UPDATE"},
      {"/P", {false, true, false}, "/S"},
      {"/S /D=C:\\A B", {true, false, false}, "/S /D=C:\\A B"},
      {"/UPDATE /D=C:\\My Games\\Nyxol  x",
       {false, false, true},
       "/S /UPDATE /D=C:\\My Games\\Nyxol  x"},
      {"/UPDATE /ARGS foo bar /D=C:\\old /D=C:\\My Games",
       {false, false, true},
       "/S /UPDATE /D=C:\\My Games"},
      {"/UPDATE /ARGS foo bar", {false, false, true}, "/S /UPDATE"},
      {"/UPDATE /ARGS /D=C:\\x", {false, false, true}, "/S /UPDATE /D=C:\\x"},
      {"/ARGS", {}, "/S"},
      {"/ARGS /S", {}, "/S"},
      {"/ARGSX /S", {true, false, false}, "/ARGSX /S"},
      {"/D=C:\\x /S", {}, "/S /D=C:\\x /S"},
      {"/D=", {}, "/S /D="},
      {"/Dx /S", {true, false, false}, "/Dx /S"},
      {"/s", {}, "/S /s"},
      {"/update /p", {}, "/S /update /p"},
      {"/P /S /UPDATE", {true, true, true}, "/S /S /UPDATE"},
      {"/UPDATE\u3000/S", {true, false, true}, "/UPDATE\u3000/S"},
      {"/UPDATE   /NCRC", {false, false, true}, "/S /UPDATE   /NCRC"},
      {"/P\t/NCRC  /D=C:\\My  Games", {false, true, false}, "/S\t/NCRC  /D=C:\\My  Games"},
      {"/UPDATE\u00a0/P /ARGS x /D=C:\\A", {false, true, true}, "/UPDATE\u00a0/S /D=C:\\A"},
  };
  for (const SwitchCase& c : cases) {
    EXPECT_EQ(scan_switches(c.tail), c.switches) << c.tail;
    EXPECT_EQ(build_installer_args(c.tail), c.installer_args) << c.tail;
  }
}

// The folder is everything after /D= to the end, blanks included; "/D=" alone gives an empty
// folder, not none.
TEST(Switches, TheFolderOfInstallerArgumentsRunsToTheEnd) {
  const struct {
    std::string args;
    std::optional<std::string_view> folder;
  } cases[] = {
      {"/S /UPDATE /D=C:\\My  Games\\Nyxol ", "C:\\My  Games\\Nyxol "},
      {"/S /D=", ""},
      {"/S /UPDATE", std::nullopt},
      {"/S /Dx=C:\\A", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(installer_args_folder(c.args), c.folder) << c.args;
  }
}

TEST(Switches, UpdateModeIsEitherUpdateSwitch) {
  EXPECT_TRUE(scan_switches("/P").update_mode());
  EXPECT_TRUE(scan_switches("/UPDATE").update_mode());
  EXPECT_FALSE(scan_switches("/S").update_mode());
}

}  // namespace
}  // namespace nyxol::core
