// The product's facts, each written here once: its names, identifiers and registry keys, shared
// by the setup, its tests and the Linux stand-in payload. The version is the build's own
// (core/version.h, generated from the project's version).
#pragma once

#include <cstdint>
#include <string_view>

namespace nyxol::core {

inline constexpr std::string_view product_name = "NyxolLauncher";
inline constexpr std::string_view publisher = "Halvorn";
// Reverse-domain application id of the setup's window.
inline constexpr std::string_view app_identifier = "org.halvorn.launcher.setup";
// What the setup names its own files and folders after in the temporary folder: its log, the
// payload's folder and the web view's data folder.
inline constexpr std::string_view setup_file_stem = "NyxolLauncherSetup";

// Space the installation needs, in MiB.
inline constexpr std::int64_t required_mb = 40;

// Per-user registry keys (below HKEY_CURRENT_USER) that the payload installer writes and the
// setup reads.
inline constexpr std::string_view uninstall_key =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NyxolLauncher";
inline constexpr std::string_view vendor_key = "Software\\Halvorn";
inline constexpr std::string_view product_key = "Software\\Halvorn\\NyxolLauncher";

}  // namespace nyxol::core
