// What the core needs of the window shell: events to the page, a few window requests, the orderly
// exit and the folder picker. The shell implements it; tests use a fake that records every call.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nyxol::core {

class Host {
 public:
  virtual ~Host() = default;

  // Sends one event to every listener. `payload_json` is a compact JSON text. Callable from any
  // thread; the shell carries it to its event loop.
  virtual void emit(std::string_view channel, std::string payload_json) = 0;

  // Window requests. Their outcome is ignored by the core, and a missing window is no error.
  virtual void show_window() = 0;
  virtual void focus_window() = 0;
  virtual void minimize_window() = 0;
  virtual void hide_window() = 0;
  // Whether the setup window has been created and not yet closed. While the window is still being
  // created, the answer waits for the outcome.
  virtual bool window_exists() const = 0;

  // Ends the event loop, and with it the process, with this exit code. Callable from any thread.
  virtual void exit(int code) = 0;

  // Opens the system's folder picker without blocking the caller. `start_folder` is where it
  // opens, or empty for the system's choice. `done` receives the chosen folder, or empty when the
  // user cancelled; it may run on any thread.
  virtual void pick_folder(std::optional<std::string> start_folder,
                           std::function<void(std::optional<std::string>)> done) = 0;
};

}  // namespace nyxol::core
