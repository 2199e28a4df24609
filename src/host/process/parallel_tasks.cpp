/*
 * Spreads numbered tasks over a few threads, the calling one included, and returns when all of
 * them are done. The threads draw indices from one shared counter, so a slow task does not hold up
 * the others.
 */
#include "host/process/parallel_tasks.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace velantis {

void RunParallelTasks(std::size_t count, const std::function<void(std::size_t)>& task, unsigned threads) {
  if (count == 0) return;
  std::atomic<std::size_t> next{0};
  std::mutex failure_lock;
  std::size_t failed_index = count;
  // A throwing task does not stop the rest. Of several failures the lowest index wins, whichever
  // came first in time; count, above every index, stands for none yet.
  std::exception_ptr failure;
  auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      try {
        task(i);
      } catch (...) {
        std::lock_guard<std::mutex> lock(failure_lock);
        if (i < failed_index) {
          failed_index = i;
          failure = std::current_exception();
        }
      }
    }
  };
  // At least 1 and at most one per task: 3 tasks with 8 threads give 3, two of them started here.
  const unsigned wanted = unsigned(std::min<std::size_t>(std::max(1u, threads), count));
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

unsigned DefaultWorkThreads() {
  if (const char* text = std::getenv("VELANTIS_THREADS")) {
    const int n = std::atoi(text);
    if (n >= 1) return unsigned(std::min(n, 64));
  }
  // hardware_concurrency may return 0 when the number is unknown, which becomes 1.
  return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

}  // namespace velantis
