// A window shell that records what the core asks of it.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/host.h"

namespace nyxol::testing {

// Records emitted events, window requests, exit codes and the folder picker's start folder and
// callback under one mutex. The core can call it from worker threads while the test reads the
// records.
class FakeHost : public core::Host {
 public:
  struct Event {
    std::string channel, payload;
    bool operator==(const Event&) const = default;
  };

  // Tests set this to false to make window_exists report that the window is gone.
  bool window_is_there = true;

  // Returns a copy, so callers can iterate after the lock has been released.
  std::vector<Event> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  // The payloads sent on one channel, in order.
  std::vector<std::string> payloads(std::string_view channel) const {
    std::vector<std::string> found;
    // Goes through events(), so the lock is held only for the copy and not while filtering.
    for (const Event& event : events()) {
      if (event.channel == channel) found.push_back(event.payload);
    }
    return found;
  }
  // "show", "focus", "minimize", "hide", in the order asked.
  std::vector<std::string> window_requests() const {
    std::lock_guard lock(mutex_);
    return window_requests_;
  }
  std::vector<int> exit_codes() const {
    std::lock_guard lock(mutex_);
    return exit_codes_;
  }
  // The picker's start folder, once the core has opened it.
  std::optional<std::optional<std::string>> picker_start() const {
    std::lock_guard lock(mutex_);
    return picker_start_;
  }
  // Closes the open picker with this choice.
  void choose_in_picker(std::optional<std::string> folder) {
    // Must follow pick_folder, since calling an empty std::function throws std::bad_function_call.
    std::function<void(std::optional<std::string>)> done;
    {
      std::lock_guard lock(mutex_);
      done = std::move(picker_done_);
    }
    // The callback runs after the lock is released, so it can call back into the host (emit,
    // pick_folder) without deadlocking on the non-recursive mutex.
    done(std::move(folder));
  }

  void emit(std::string_view channel, std::string payload_json) override {
    std::lock_guard lock(mutex_);
    events_.push_back({std::string(channel), std::move(payload_json)});
  }
  void show_window() override { request("show"); }
  void focus_window() override { request("focus"); }
  void minimize_window() override { request("minimize"); }
  void hide_window() override { request("hide"); }
  bool window_exists() const override { return window_is_there; }
  void exit(int code) override {
    std::lock_guard lock(mutex_);
    exit_codes_.push_back(code);
  }
  void pick_folder(std::optional<std::string> start_folder,
                   std::function<void(std::optional<std::string>)> done) override {
    std::lock_guard lock(mutex_);
    picker_start_ = std::move(start_folder);
    // A later pick_folder replaces a callback that is still pending.
    picker_done_ = std::move(done);
  }

 private:
  void request(const char* what) {
    std::lock_guard lock(mutex_);
    window_requests_.push_back(what);
  }

  // mutable so that the const readers can lock it.
  mutable std::mutex mutex_;
  std::vector<Event> events_;
  std::vector<std::string> window_requests_;
  std::vector<int> exit_codes_;
  std::optional<std::optional<std::string>> picker_start_;
  std::function<void(std::optional<std::string>)> picker_done_;
};

}  // namespace nyxol::testing
