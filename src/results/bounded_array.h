#pragma once

// A multi-dimensional array with its own lower and upper bound per dimension, stored as one
// zero-filled block in column-major order (first index fastest). This is the layout the
// computation engine reads and writes, so data() can be handed to it as is.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace velantis {

struct ArrayBounds {
  int lower = 0;
  int upper = -1;  // inclusive; upper < lower gives an empty dimension
};

template <typename T>
class BoundedArray {
 public:
  BoundedArray() = default;
  BoundedArray(std::initializer_list<ArrayBounds> bounds) { Allocate(bounds); }

  // Discards the old contents and allocates a zero-filled block (may throw std::bad_alloc).
  void Allocate(std::initializer_list<ArrayBounds> bounds) {
    Allocate(std::vector<ArrayBounds>(bounds));
  }
  void Allocate(const std::vector<ArrayBounds>& bounds) {
    Release();
    std::size_t total = 1;
    for (const ArrayBounds& b : bounds) {
      const std::size_t extent = b.upper >= b.lower ? std::size_t(b.upper - b.lower + 1) : 0;
      total *= extent;
    }
    std::vector<T> data(total, T{});
    bounds_ = bounds;
    data_ = std::move(data);
  }
  // Frees the memory; the array is then unallocated (rank 0).
  void Release() {
    bounds_.clear();
    std::vector<T>().swap(data_);
  }
  void Fill(const T& value) { std::fill(data_.begin(), data_.end(), value); }
  // Raises the upper bound of the last dimension to `upper` (nothing when it is that high
  // already). The last index is the slowest, so the elements kept stay where they are; the new
  // ones are zero.
  void RaiseLastUpper(int upper) {
    if (bounds_.empty() || upper <= bounds_.back().upper) return;
    std::size_t slice = 1;
    for (std::size_t d = 0; d + 1 < bounds_.size(); ++d) slice *= std::size_t(extent(int(d)));
    const ArrayBounds& last = bounds_.back();
    data_.resize(slice * std::size_t(upper - last.lower + 1), T{});
    bounds_.back().upper = upper;
  }

  bool allocated() const { return !bounds_.empty(); }
  int rank() const { return int(bounds_.size()); }
  int lower(int dimension) const { return bounds_.at(std::size_t(dimension)).lower; }
  int upper(int dimension) const { return bounds_.at(std::size_t(dimension)).upper; }
  int extent(int dimension) const {
    const ArrayBounds& b = bounds_.at(std::size_t(dimension));
    return b.upper >= b.lower ? b.upper - b.lower + 1 : 0;
  }
  std::size_t size() const { return data_.size(); }
  const std::vector<ArrayBounds>& bounds() const { return bounds_; }

  // Position of element (i1, i2, ...) from the first element:
  // (i1 - l1) + c1 * ((i2 - l2) + c2 * (...)). Throws std::out_of_range outside the bounds.
  template <typename... Index>
  std::size_t Offset(Index... index) const {
    const long long values[] = {static_cast<long long>(index)...};
    if (sizeof...(Index) != bounds_.size()) {
      throw std::out_of_range("BoundedArray: " + std::to_string(sizeof...(Index)) +
                              " indexes for an array of rank " + std::to_string(bounds_.size()));
    }
    std::size_t offset = 0;
    std::size_t stride = 1;
    for (std::size_t d = 0; d < bounds_.size(); ++d) {
      const ArrayBounds& b = bounds_[d];
      if (values[d] < b.lower || values[d] > b.upper) {
        throw std::out_of_range("BoundedArray: index " + std::to_string(values[d]) +
                                " of dimension " + std::to_string(d + 1) + " outside " +
                                std::to_string(b.lower) + ".." + std::to_string(b.upper));
      }
      offset += std::size_t(values[d] - b.lower) * stride;
      stride *= std::size_t(b.upper - b.lower + 1);
    }
    return offset;
  }

  template <typename... Index>
  T& operator()(Index... index) {
    return data_[Offset(index...)];
  }
  template <typename... Index>
  const T& operator()(Index... index) const {
    return data_[Offset(index...)];
  }

  T* data() { return data_.data(); }
  const T* data() const { return data_.data(); }

 private:
  std::vector<ArrayBounds> bounds_;
  std::vector<T> data_;
};

}  // namespace velantis
