/*
 * Spreads numbered tasks over the calling thread and a temporary pool. The threads draw indices
 * from one shared counter, so a slow task does not hold up the rest. A failure is stored under a
 * lock and rethrown only after the joins, because the workers use this call's local variables by
 * reference.
 */
#include "engine_tasks.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace velantis::engine {

void RunEngineTasks(std::size_t count, const std::function<void(std::size_t)>& task, unsigned threads) {
  if (count == 0) return;
  std::atomic<std::size_t> next{0};
  std::mutex failureLock;
  std::size_t failedIndex = count;
  std::exception_ptr failure;
  auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      try {
        task(i);
      } catch (...) {
        std::lock_guard<std::mutex> lock(failureLock);
        // Failures can arrive in any order; keeping the lowest index makes the reported one
        // independent of timing.
        if (i < failedIndex) {
          failedIndex = i;
          failure = std::current_exception();
        }
      }
    }
  };
  // With 8 threads and 3 tasks this is 3: two pool threads plus the caller.
  const unsigned wanted = static_cast<unsigned>(std::min<std::size_t>(std::max(1u, threads), count));
  std::vector<std::thread> pool;
  pool.reserve(wanted - 1);
  for (unsigned t = 1; t < wanted; ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones there (and this one) do everything
    }
  }
  work();
  for (std::thread& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
}

unsigned EngineThreads() {
  if (const char* text = std::getenv("VELANTIS_THREADS")) {
    int n = 0;
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, n);
    if (ec == std::errc() && ptr == end && n >= 1) return static_cast<unsigned>(std::min(n, 64));
  }
  // hardware_concurrency may return 0 when unknown, hence the lower bound.
  return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

}  // namespace velantis::engine
