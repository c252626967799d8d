// The host's one shared state. Every thread of the setup meets here and nowhere else:
// `install_dir` and `finished` each behind a lock of its own (never both held), the rest as
// atomic flags. The run states are read from the pair (running, finished):
// idle (false, empty), running (true, empty), ended (true, set).
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "core/records.h"

namespace nyxol::core {

class Setup {
 public:
  Setup(std::string raw_args, std::optional<ExistingInstall> existing, bool update)
      : raw_args(std::move(raw_args)), existing(std::move(existing)), update(update) {}
  Setup(const Setup&) = delete;
  Setup& operator=(const Setup&) = delete;

  // Fixed at start-up.
  const std::string raw_args;
  const std::optional<ExistingInstall> existing;
  const bool update;

  // A run was started and has not been reset (changed only by exchange).
  std::atomic<bool> running{false};
  // The user asked to close while a run was in progress; never cleared.
  std::atomic<bool> close_requested{false};
  // The page could not be shown any more while a run was in progress: the run's end decides what
  // follows (finish_run). Never cleared.
  std::atomic<bool> page_lost{false};
  // The page said it has painted its first frame (changed only by exchange).
  std::atomic<bool> page_ready{false};
  // The user asked on the form for the launcher once the run succeeds (set when a form run
  // starts). Only read when the page is given up: while it is seen, the page starts it.
  std::atomic<bool> launch_after{false};
  // The launcher was started once; a second start is refused (changed only by exchange).
  std::atomic<bool> launched{false};
  // A hand-over to the payload installer's own wizard is being prepared or under way: the window
  // does not come back and no run starts beside the wizard. Cleared again only when the wizard
  // could not be started (changed only by exchange).
  std::atomic<bool> handing_over{false};

  std::optional<std::string> install_dir() const {
    std::lock_guard lock(install_dir_mutex_);
    return install_dir_;
  }
  void set_install_dir(std::string dir) {
    std::lock_guard lock(install_dir_mutex_);
    install_dir_ = std::move(dir);
  }
  // Runs `read` with the folder while its lock is held, so a fallback lookup cannot interleave
  // with a run storing its folder.
  template <class Read>
  auto with_install_dir(Read&& read) const {
    std::lock_guard lock(install_dir_mutex_);
    return read(install_dir_);
  }

  std::optional<FinishedEvent> finished() const {
    std::lock_guard lock(finished_mutex_);
    return finished_;
  }
  void store_finished(FinishedEvent event) {
    std::lock_guard lock(finished_mutex_);
    finished_ = std::move(event);
  }
  // A run was started and has no result yet.
  bool run_in_progress() const {
    std::lock_guard lock(finished_mutex_);
    return running.load() && !finished_;
  }

  // Back to idle: the result is dropped, then `running` cleared. Refused (false) while a run is
  // in progress: its worker still writes into the folder and the payload file.
  bool reset() {
    {
      std::lock_guard lock(finished_mutex_);
      if (running.load() && !finished_) return false;
      finished_.reset();
    }
    running.exchange(false);
    return true;
  }

  // Whether the setup may close now. During a run (running, no result yet) it may not, and the
  // request is remembered so that the end of the run ends the setup.
  bool request_close() { return !mark_during_run(close_requested); }

  // The page cannot be shown any more. True during a run: the request is remembered and the end
  // of the run decides. False otherwise, with the result (if any) already stored, so that a run
  // ending at the same moment is decided exactly once.
  bool leave_to_run_end() { return mark_during_run(page_lost); }

  // The code a close ends the setup with now: a failed run's code, else 0.
  int close_exit_code() const {
    std::lock_guard lock(finished_mutex_);
    return finished_ && !finished_->ok ? finished_->code : 0;
  }

 private:
  mutable std::mutex install_dir_mutex_;
  std::optional<std::string> install_dir_;
  // Sets `flag` when a run is under way, under the lock the run's result is stored with; answers
  // whether it did.
  bool mark_during_run(std::atomic<bool>& flag) {
    std::lock_guard lock(finished_mutex_);
    if (!running.load() || finished_) return false;
    flag.exchange(true);
    return true;
  }

  mutable std::mutex finished_mutex_;
  std::optional<FinishedEvent> finished_;
};

}  // namespace nyxol::core
