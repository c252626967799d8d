// The core's view of the shell: events, window requests, the orderly exit and the folder picker,
// each handed straight to the window shell.
#pragma once

#include "core/host.h"
#include "shell/shell.h"

namespace nyxol::app {

class ShellHost final : public core::Host {
 public:
  explicit ShellHost(shell::Shell& shell) : shell_(shell) {}

  void emit(std::string_view channel, std::string payload_json) override {
    shell_.emit(channel, std::move(payload_json));
  }
  void show_window() override { shell_.show_window(); }
  void focus_window() override { shell_.focus_window(); }
  void minimize_window() override { shell_.minimize_window(); }
  void hide_window() override { shell_.hide_window(); }
  bool window_exists() const override { return shell_.window_exists(); }
  void exit(int code) override { shell_.quit(code); }
  void pick_folder(std::optional<std::string> start_folder,
                   std::function<void(std::optional<std::string>)> done) override {
    shell_.pick_folder(std::move(start_folder), std::move(done));
  }

 private:
  shell::Shell& shell_;
};

}  // namespace nyxol::app
