/*
 * Implements the queued support log. The constructor queues a first line naming the version and
 * the UTC start time, then starts a writer thread that opens the log file and drains the shared
 * queue under `mutex_`. `write` stamps each line and wakes the writer. `close` sets `closing_`,
 * wakes the writer and joins it; the writer then writes the last batch and closes the file.
 */
#include "core/support_log.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

#include "core/paths.h"
#include "core/product.h"
#include "core/version.h"
#include "core/write_all.h"

namespace nyxol::core {

namespace {

// "2026-12-13 16:39:02 UTC" from 100-nanosecond units since 1601-01-01 UTC.
std::string utc_text(std::int64_t filetime) {
  using namespace std::chrono;
  // The count of 100-nanosecond units from 1601-01-01 to 1970-01-01, the start of the system
  // clock's epoch.
  constexpr std::int64_t unix_epoch_in_filetime = 116'444'736'000'000'000;
  // The division drops fractions of a second. For example, the epoch value plus 864'010'000'000
  // units gives 86401 seconds, which prints as 1970-01-02 00:00:01 UTC.
  const sys_seconds at{seconds((filetime - unix_epoch_in_filetime) / 10'000'000)};
  const sys_days day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss time{at - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld:%02ld UTC", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), long(time.hours().count()),
                long(time.minutes().count()), long(time.seconds().count()));
  return text;
}

}  // namespace

std::string support_log_path(const platform::Platform& platform) {
  return join_path(platform.family(), platform.temp_folder(),
                   std::string(setup_file_stem) + ".log");
}

SupportLog::SupportLog(platform::Platform& platform) {
  write(std::string(product_name) + " setup " + std::string(setup_version) + ", started " +
        utc_text(platform.precise_system_time()));
  // The first line is already queued and simply waits for this thread. The thread uses `platform`
  // by reference, so the platform must outlive the log until `close` returns.
  writer_ = std::thread([this, &platform] { write_queued(platform); });
}

void SupportLog::write(std::string_view line) {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  char stamp[24];
  std::snprintf(stamp, sizeof stamp, "[%8.3f] ", seconds);
  {
    std::lock_guard lock(mutex_);
    // Once `close` has begun, further lines are dropped instead of queued.
    if (closing_) return;
    lines_.push_back(stamp + std::string(line) + "\n");
  }
  queued_.notify_one();
}

void SupportLog::close() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  queued_.notify_one();
  // The `joinable` check means a second `close`, such as the destructor's after an explicit one,
  // does not join again.
  if (writer_.joinable()) writer_.join();
}

void SupportLog::write_queued(platform::Platform& platform) {
  auto file = platform.create_log_file(support_log_path(platform));
  std::unique_ptr<platform::WritableFile> open;
  // When the file cannot be created, `open` stays null: queued lines are still drained and
  // discarded, so writers never block on a full queue.
  if (file) open = std::move(*file);
  while (true) {
    std::deque<std::string> batch;
    bool last = false;
    {
      std::unique_lock lock(mutex_);
      // The predicate also covers lines queued, or `close` called, before this thread first
      // waited.
      queued_.wait(lock, [this] { return closing_ || !lines_.empty(); });
      // Taking the whole queue at once lets the disk writes below run without holding the mutex.
      batch.swap(lines_);
      // This is read under the same lock as the swap, so every line queued before `closing_` was
      // set is in this last batch.
      last = closing_;
    }
    for (const std::string& line : batch) {
      // After a failed write the rest is dropped rather than written with a gap in it.
      if (open && !write_all(*open, std::as_bytes(std::span(line)))) open.reset();
    }
    if (last) break;
  }
  if (open) (void)open->close();
}

}  // namespace nyxol::core
