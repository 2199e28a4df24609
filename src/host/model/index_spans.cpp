#include "host/model/index_spans.h"

#include <algorithm>

namespace velantis {

bool IndexSpans::Contains(int index) const {
  // The first span that ends at or after `index`.
  auto it = std::lower_bound(spans_.begin(), spans_.end(), index,
                             [](const IndexSpan& s, int i) { return s.last < i; });
  return it != spans_.end() && it->first <= index;
}

void IndexSpans::Set(int first, int last, bool on) {
  if (last < first) return;
  // Spans that overlap first..last, or touch it when adding (they join into one).
  const int reach = on ? 1 : 0;
  auto begin = std::lower_bound(spans_.begin(), spans_.end(), first,
                                [reach](const IndexSpan& s, int i) { return s.last + reach < i; });
  auto end = begin;
  while (end != spans_.end() && end->first - reach <= last) ++end;
  std::vector<IndexSpan> kept;
  if (on) {
    IndexSpan joined{first, last};
    if (begin != end) {
      joined.first = std::min(first, begin->first);
      joined.last = std::max(last, (end - 1)->last);
    }
    kept.push_back(joined);
  } else if (begin != end) {
    // What lies outside first..last of the first and last spans cut.
    if (begin->first < first) kept.push_back({begin->first, first - 1});
    if ((end - 1)->last > last) kept.push_back({last + 1, (end - 1)->last});
  }
  const auto at = spans_.erase(begin, end);
  spans_.insert(at, kept.begin(), kept.end());
}

}  // namespace velantis
