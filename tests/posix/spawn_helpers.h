// Small real programs for the process tests: shell scripts written into a test folder.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace nyxol::testing {

inline std::filesystem::path write_script(const std::filesystem::path& file,
                                          const std::string& body) {
  std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
  ::chmod(file.c_str(), 0755);
  return file;
}

inline std::optional<std::string> read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Waits up to five seconds for a file that another process writes.
inline std::optional<std::string> await_file(const std::filesystem::path& file) {
  for (int i = 0; i < 100; ++i) {
    if (std::filesystem::exists(file)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      return read_file(file);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

}  // namespace nyxol::testing
