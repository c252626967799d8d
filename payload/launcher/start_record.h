// What the stand-in launcher shares between its Windows and Linux builds: the line it appends when
// it starts, and the timer that ends it in tests.
//
// Environment, read once at start:
//   NYXOL_LAUNCHER_RECORD         a file to which one line is appended per start:
//                                 "started<TAB><pid><TAB><working folder>\n" (UTF-8)
//   NYXOL_LAUNCHER_EXIT_AFTER_MS  close the window by itself after this many milliseconds
// Without them the launcher records nothing and stays open until it is closed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nyxol::launcher {

inline constexpr std::string_view window_title = "NyxolLauncher";
inline constexpr char record_variable[] = "NYXOL_LAUNCHER_RECORD";
inline constexpr char exit_after_variable[] = "NYXOL_LAUNCHER_EXIT_AFTER_MS";

std::string format_start_record(std::uint64_t pid, std::string_view working_folder);

// Absent unless the text is a whole decimal number of milliseconds that fits in 32 bits.
std::optional<std::uint32_t> parse_exit_after_ms(std::string_view text);

}  // namespace nyxol::launcher
