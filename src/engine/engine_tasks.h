// Independent pieces of the engine's work run side by side on a few threads. Each task is called
// once with its index and keeps its own results; the caller puts them together in index order,
// so a result never depends on the number of threads.
#pragma once

#include <cstddef>
#include <functional>

#include "engine_export.h"

namespace velantis::engine {

// Runs task(0) .. task(count - 1) on up to `threads` threads in all (the calling thread
// included); 1 runs them one after the other in their order. When tasks throw, every task still
// ends and the exception of the first failing task (by index) is rethrown here.
VELANTIS_ENGINE_INTERNAL void RunEngineTasks(std::size_t count, const std::function<void(std::size_t)>& task,
                                             unsigned threads);

// The threads of the engine: the machine's processors, at most 8; the environment variable
// VELANTIS_THREADS sets another number (1: everything on one thread).
VELANTIS_ENGINE_INTERNAL unsigned EngineThreads();

}  // namespace velantis::engine
