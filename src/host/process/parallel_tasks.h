#pragma once

// Independent tasks run side by side on a few threads of this process. Each task is called once
// with its index; the tasks take care of their own results. When tasks throw, every task still
// ends and the exception of the first failing task (by index) is rethrown on the calling thread.

#include <cstddef>
#include <functional>

namespace velantis {

// Runs task(0) .. task(count - 1) on up to `threads` threads in all (the calling thread
// included); 1 runs them one after the other in their order.
void RunParallelTasks(std::size_t count, const std::function<void(std::size_t)>& task, unsigned threads);

// The threads for work that uses the processors: the machine's processors, at most 8; the
// environment variable VELANTIS_THREADS sets another number (1: everything on one thread).
unsigned DefaultWorkThreads();

}  // namespace velantis
