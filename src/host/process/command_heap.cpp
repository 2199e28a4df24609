#include "host/process/command_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace velantis {

namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;
constexpr std::size_t kLargePage = 2 * kMiB;
// Heap reserved ahead at the start (address space only: nothing is touched before it is used).
constexpr std::size_t kReserve = 512 * kMiB;

}  // namespace

void PrepareCommandHeap() {
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, int(32 * kMiB));
  mallopt(M_TRIM_THRESHOLD, int(2 * kReserve));
  mallopt(M_TOP_PAD, int(kReserve));
  // The heap grows by the reserve; from the probe to the heap's end is what the next
  // allocations take.
  void* probe = std::malloc(kLargePage);
  if (probe == nullptr) return;
  const auto page_mask = ~(std::uintptr_t(sysconf(_SC_PAGESIZE)) - 1);
  const auto from = reinterpret_cast<std::uintptr_t>(probe) & page_mask;
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0)) & page_mask;
  if (end > from) madvise(reinterpret_cast<void*>(from), end - from, MADV_HUGEPAGE);
  std::free(probe);
  // Later growth in steps of 64 MB.
  mallopt(M_TOP_PAD, int(64 * kMiB));
}

}  // namespace velantis
