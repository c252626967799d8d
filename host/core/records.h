// The records that cross the boundary between host and page, and their JSON forms. Every record
// the host writes is compact JSON with its keys in a fixed order and every key present.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "platform/platform.h"

namespace nyxol::core {

struct ExistingInstall {
  std::string version;
  std::string dir;  // never empty
  bool operator==(const ExistingInstall&) const = default;
};

// The event channels of a run, each carrying the record below it.
inline constexpr std::string_view finished_channel = "setup://finished";
inline constexpr std::string_view progress_channel = "setup://progress";

struct FinishedEvent {
  bool ok = false;
  // The payload installer's exit code; -1 when it could not be written, -2 when not started.
  std::int32_t code = 0;
  std::optional<std::string> dir;
  bool operator==(const FinishedEvent&) const = default;
};

struct ProgressEvent {
  std::string phase;  // "preparing", "copying" or "finishing"
  std::optional<double> progress;
};

struct SetupInfo {
  bool update = false;  // written as "mode": "update" / "install"
  std::string version;
  std::string product;
  std::string language;
  std::string default_dir;
  std::optional<ExistingInstall> existing;
  bool launcher_running = false;
  std::int64_t required_mb = 0;
  std::optional<std::int64_t> free_mb;
  bool has_payload = true;
  // A run was started and not reset (`running` of Setup), and the folder of the current or last
  // run: a page loaded again during a run comes back to it, not to the intro and a fresh form.
  bool running = false;
  std::optional<std::string> install_dir;
  std::optional<FinishedEvent> finished;
};

struct InstallOptions {
  std::string dir;
  bool desktop_shortcut = true;
  bool start_menu_shortcut = true;
  std::string language;
  // Start the launcher when the run succeeds. The page starts it itself while it is seen; the
  // host needs the choice only when the page is given up during the run.
  bool launch_after = false;
  bool operator==(const InstallOptions&) const = default;
};

std::string to_json(const ExistingInstall& record);
std::string to_json(const FinishedEvent& record);
std::string to_json(const ProgressEvent& record);
std::string to_json(const SetupInfo& record);

// Reads the `options` argument: an object with the four required keys and the optional
// `launchAfter` (others ignored), or an array of the four or five values in order. The error text
// names the offending key.
Result<InstallOptions> read_install_options(const json::Value& value);

}  // namespace nyxol::core
