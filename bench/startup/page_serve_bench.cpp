// Times PageServer::serve for the largest embedded file: the median of many rounds, so one
// scheduling hiccup does not move the figure.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "shell/page_server.h"

int main() {
  using Clock = std::chrono::steady_clock;
  const auto files = nyxol::assets::page_files();
  // Without files there is no largest one, and max_element would return the end iterator.
  if (files.empty()) return 1;
  // Picks the largest by its size field, printed below beside the length of its compressed form.
  const auto largest = std::max_element(
      files.begin(), files.end(), [](const auto& a, const auto& b) { return a.size < b.size; });
  nyxol::shell::PageServer server(files, nyxol::shell::make_style_nonce());

  constexpr int rounds = 200;
  std::vector<double> micros;
  micros.reserve(rounds);
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    const auto response = server.serve(largest->path);
    const auto end = Clock::now();
    // A failed serve ends the program with 1, so no time is reported for an error response.
    if (response.status != 200) return 1;
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::sort(micros.begin(), micros.end());
  // The path is printed by its length, so it need not end with a null.
  std::printf("largest embedded file: %.*s (%zu bytes, %zu compressed)\n",
              static_cast<int>(largest->path.size()), largest->path.data(), largest->size,
              largest->brotli.size());
  // Of the 200 sorted times, index 100 is the upper of the two middle ones.
  std::printf("serve time: median %.0f us, best %.0f us over %d rounds\n", micros[rounds / 2],
              micros.front(), rounds);
  std::printf("embedded files: %zu\n", files.size());
  return 0;
}
