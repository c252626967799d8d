// Starting a thread that nobody joins, the same way on every system.
#pragma once

#include <functional>
#include <system_error>
#include <thread>

namespace nyxol::platform {

// False when the system refuses to create the thread.
inline bool start_detached_thread(std::function<void()> body) {
  try {
    std::thread(std::move(body)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace nyxol::platform
