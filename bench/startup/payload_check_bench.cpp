// What checking the payload file costs next to writing it: both through the core's own steps on
// the real file system, in alternating rounds, medians reported. The setup's write returns once the
// bytes are in the system's cache; the time until they are on the disk (which the system spends
// right afterwards, in the background) is reported beside it. Measured on the payload this
// build carries, and on a block the size of the launcher team's installer (6,205,987 bytes), since
// the stand-in is much smaller.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/payload/embedded_payload.h"
#include "core/payload_check.h"
#include "core/payload_process.h"
#include "core/sha256.h"
#include "platform/posix/posix_platform.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double micros_since(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// How long the written file takes to reach the disk from the cache.
double flush_micros(const std::string& file) {
  const auto start = Clock::now();
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor >= 0) {
    ::fdatasync(descriptor);
    ::close(descriptor);
  }
  return micros_since(start);
}

// Prints "<label>: <bytes> bytes, write median <us> us, on disk median <us> us, check median <us>
// us", the second being the write with its flush to the disk.
bool measure(nyxol::platform::Platform& platform, const char* label,
             const nyxol::core::Payload& payload) {
  constexpr int rounds = 41;
  std::vector<double> writes, on_disk, checks;
  for (int i = 0; i < rounds; ++i) {
    auto start = Clock::now();
    auto file = nyxol::core::write_payload(platform, payload);
    writes.push_back(micros_since(start));
    if (!file) return false;
    on_disk.push_back(writes.back() + flush_micros(file->file));
    start = Clock::now();
    const auto checked = nyxol::core::check_payload_file(platform, file->file, payload.sha256);
    checks.push_back(micros_since(start));
    nyxol::core::remove_payload(platform, *file);
    if (!checked) return false;
  }
  std::printf("%s: %zu bytes, write median %.0f us, on disk median %.0f us, check median %.0f us\n",
              label, payload.bytes.size(), median(writes), median(on_disk), median(checks));
  return true;
}

}  // namespace

int main() {
  nyxol::posix::PosixPlatform platform(nullptr);
  const nyxol::core::Payload carried = nyxol::assets::embedded_payload();

  std::vector<std::byte> block(6205987);
  for (std::size_t i = 0; i < block.size(); ++i)
    block[i] = static_cast<std::byte>((i * 2654435761u) >> 13);
  const nyxol::core::Payload installer_sized{block, "13005312", nyxol::core::sha256_hex(block)};

  return measure(platform, "carried payload", carried) &&
                 measure(platform, "installer-sized payload", installer_sized)
             ? 0
             : 1;
}
