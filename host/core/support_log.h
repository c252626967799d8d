// A short plain-text account of one run of the setup that support can ask for: the version, the
// mode and why, the folder, the payload's command line and exit code, how long the run took, and
// any failure with the system's own text. It lives in the user's temporary folder as
// "NyxolLauncherSetup.log"; the run before keeps its account as "NyxolLauncherSetup.log.1".
//
// Lines are queued and written by a thread of the log's own, so no caller ever waits for the disk.
// A log that cannot be opened or written is dropped without a word: it never stops the setup.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/platform.h"

namespace nyxol::core {

std::string support_log_path(const platform::Platform& platform);

class SupportLog {
 public:
  // Starts the writer, which opens the file; the first line names the version and the time.
  explicit SupportLog(platform::Platform& platform);
  ~SupportLog() { close(); }
  SupportLog(const SupportLog&) = delete;
  SupportLog& operator=(const SupportLog&) = delete;

  // Queues one line, stamped with the seconds since the log began. Any thread.
  void write(std::string_view line);

  // Writes everything queued and stops the writer; lines after this are dropped. Called before
  // the process ends, which does not wait for threads.
  void close();

 private:
  void write_queued(platform::Platform& platform);

  const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<std::string> lines_;
  bool closing_ = false;
  std::thread writer_;
};

// Writes a line when there is a log; the core's callers may run without one.
inline void log_line(SupportLog* log, std::string_view line) {
  if (log) log->write(line);
}

}  // namespace nyxol::core
