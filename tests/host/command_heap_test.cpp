// A command's heap: freed blocks stay with the process for its next allocations, and the heap
// the next allocations take is advised for large pages.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "host/process/command_heap.h"

namespace velantis {
namespace {

#if !defined(__SANITIZE_ADDRESS__)
long ResidentPages() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident;
}

// The VmFlags of the mapping that holds `p` ("" when none does).
std::string FlagsOfMappingHolding(const void* p) {
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    unsigned long long from = 0, to = 0;
    char dash = 0;
    std::istringstream head(line);
    if (line.find(':') > line.find(' ') && (head >> std::hex >> from >> dash >> to) && dash == '-') {
      inside = at >= from && at < to;
      continue;
    }
    if (inside && line.rfind("VmFlags:", 0) == 0) return line;
  }
  return "";
}
#endif

TEST(CommandHeap, FreedBlocksStayAndTheHeapAsksForLargePages) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's";
#else
  PrepareCommandHeap();
  // A block as large as a picture's pixels: taken from the heap, and the heap is advised.
  void* block = std::malloc(4 << 20);
  ASSERT_NE(block, nullptr);
  EXPECT_NE(FlagsOfMappingHolding(block).find(" hg"), std::string::npos) << FlagsOfMappingHolding(block);
  std::free(block);

  // 16 MB touched and freed: its pages stay resident for what comes next.
  const std::size_t size = 16 << 20;
  char* big = static_cast<char*>(std::malloc(size));
  ASSERT_NE(big, nullptr);
  std::memset(big, 1, size);
  const long before = ResidentPages();
  std::free(big);
  const long after = ResidentPages();
  const long page = sysconf(_SC_PAGESIZE);
  EXPECT_GT(after, before - long(size) / page / 2) << "the freed block went back to the system";
#endif
}

}  // namespace
}  // namespace velantis
