/*
 * Builds the tab-separated start line and parses the exit delay for both launcher builds.
 */
#include "start_record.h"

#include <charconv>

namespace nyxol::launcher {

std::string format_start_record(std::uint64_t pid, std::string_view working_folder) {
  std::string line = "started\t" + std::to_string(pid) + "\t";
  line += working_folder;
  line += '\n';
  return line;
}

std::optional<std::uint32_t> parse_exit_after_ms(std::string_view text) {
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars takes only plain digits: "1500" gives 1500, while "15s" stops early and
  // "4294967296" is out of range.
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

}  // namespace nyxol::launcher
