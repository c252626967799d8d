// Carries work from any thread to the thread that runs GLib's default main loop, where every GTK
// and WebKit call has to happen.
#pragma once

#include <atomic>
#include <functional>

namespace nyxol::shell::webkitgtk {

class MainThreadTasks {
 public:
  // Runs `task` on the loop's thread: at once when called there, otherwise queued for the loop.
  // Once closed, tasks are dropped.
  void run(std::function<void()> task);
  // Called when the loop has ended: no task runs any more. Without this, a late task from a worker
  // would find the context owned by nobody, and GLib would run it on the worker's own thread.
  void close() { closed_ = true; }

 private:
  std::atomic<bool> closed_{false};
};

}  // namespace nyxol::shell::webkitgtk
