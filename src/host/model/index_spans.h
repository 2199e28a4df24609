#pragma once

// A set of column (or row) numbers kept as sorted, separate, non-touching spans: hiding every
// column from one to the sheet's last is one span, not sixteen thousand entries.

#include <vector>

namespace velantis {

// Numbers first..last (inclusive).
struct IndexSpan {
  int first = 1;
  int last = 1;
  bool operator==(const IndexSpan&) const = default;
};

class IndexSpans {
 public:
  bool Contains(int index) const;
  // Adds (on) or removes (off) first..last; nothing when last < first.
  void Set(int first, int last, bool on);
  void Set(int index, bool on) { Set(index, index, on); }
  void Clear() { spans_.clear(); }
  bool Empty() const { return spans_.empty(); }
  // In ascending order; two spans never overlap nor touch.
  const std::vector<IndexSpan>& Spans() const { return spans_; }

 private:
  std::vector<IndexSpan> spans_;
};

}  // namespace velantis
