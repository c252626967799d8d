// Waiting for a state the test does not control the timing of.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace nyxol::webview2_test {

// Waits, without a time limit worth asserting, until `condition` holds; false after 20 s.
inline bool eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 1000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

}  // namespace nyxol::webview2_test
