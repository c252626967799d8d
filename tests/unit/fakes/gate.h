// A one-way gate: threads wait at it until the test opens it.
#pragma once

#include <condition_variable>
#include <mutex>

namespace nyxol::testing {

class Gate {
 public:
  // Notified under the lock: a waiter that returns may end the gate's life at once, and must not
  // do so while this call still uses it.
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [&] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

}  // namespace nyxol::testing
