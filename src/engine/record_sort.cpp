/*
 * Puts the staged records in time order by working out one index order and applying it to each
 * filled series, so that the same position in time, file, line and channels remains one record.
 */
#include "record_sort.h"

#include <algorithm>
#include <new>
#include <numeric>
#include <string>

namespace velantis::engine {

// Each record costs 12 bytes: 4 for its index and 8 for the widest copied value, so 1,000,000
// records need 12,000,000 bytes.
uint64_t SortMemoryNeeded(size_t n) { return static_cast<uint64_t>(n) * (sizeof(uint32_t) + sizeof(int64_t)); }

bool SortStagedByTime(StagedRecords& r, uint64_t memoryCap, RunLog& log) {
  if (std::is_sorted(r.time.begin(), r.time.end())) return true;
  const uint64_t needed = SortMemoryNeeded(r.size());
  auto refuse = [&] {
    log.Note("The records are not in time order and the " + std::to_string(needed / 1024 + 1) +
             " kB needed to sort them could not be allocated.");
    return false;
  };
  if (memoryCap > 0 && needed > memoryCap) return refuse();
  try {
    std::vector<uint32_t> order(r.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return r.time[a] < r.time[b]; });
    auto permute = [&](auto& v) {
      std::remove_reference_t<decltype(v)> out(v.size());
      for (size_t i = 0; i < order.size(); ++i) out[i] = v[order[i]];
      v.swap(out);
    };
    // The order is complete by now, so the times it was compared on may move first.
    permute(r.time);
    permute(r.file);
    permute(r.line);
    for (auto& ch : r.channels)
      if (!ch.empty()) permute(ch);
  } catch (const std::bad_alloc&) {
    return refuse();
  }
  log.Note("The records were not in time order; they were sorted.");
  return true;
}

}  // namespace velantis::engine
