// The host's one shared state. Every thread of the setup meets here and nowhere else:
// `install_dir` and `finished` each behind a lock of its own (never both held), `running` and
// `close_requested` as atomic flags. The run states are read from the pair (running, finished):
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
  // The payload installer's own wizard has the job: the window never comes back, and no run
  // starts beside it. Never cleared.
  std::atomic<bool> handed_over{false};
  // The page could not be shown any more while a run was in progress: the run's end decides what
  // follows (finish_run). Never cleared.
  std::atomic<bool> page_lost{false};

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
  // Back to idle: the result is dropped, then `running` cleared.
  void reset() {
    {
      std::lock_guard lock(finished_mutex_);
      finished_.reset();
    }
    running.exchange(false);
  }

  // Whether the setup may close now. During a run (running, no result yet) it may not, and the
  // request is remembered so that the end of the run ends the setup.
  bool request_close() { return !mark_during_run(close_requested); }

  // The page cannot be shown any more. True during a run: the request is remembered and the end
  // of the run decides. False otherwise, with the result (if any) already stored, so that a run
  // ending at the same moment is decided exactly once.
  bool leave_to_run_end() { return mark_during_run(page_lost); }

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
