#pragma once

// A multi-dimensional array laid out as the engine reads and writes it: one block, first index
// fastest, each dimension with its own inclusive lower and upper bound. Element (i1, i2, ...) of
// an array with lower bounds l1, l2, ... and lengths c1, c2, ... lies at position
// (i1 - l1) + c1 * ((i2 - l2) + c2 * (...)) from the first element.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace velantis {

struct Bounds {
  long lower = 1;
  long upper = 0;
  std::size_t Count() const { return upper < lower ? 0 : static_cast<std::size_t>(upper - lower + 1); }
};

// Element count of a shape, or nothing when it would not fit in `limit_bytes` (or in size_t).
std::size_t CheckedElementCount(const std::vector<Bounds>& shape, std::size_t element_size,
                                std::size_t limit_bytes, bool* fits);

template <typename T>
class ColumnMajorArray {
 public:
  ColumnMajorArray() = default;

  // Allocates a zero-filled block for `shape`. Returns false (and leaves the array empty) when
  // the block is larger than `limit_bytes` or the system has no memory for it.
  bool Allocate(const std::vector<Bounds>& shape, std::size_t limit_bytes) {
    Release();
    bool fits = false;
    std::size_t count = CheckedElementCount(shape, sizeof(T), limit_bytes, &fits);
    if (!fits) return false;
    T* block = static_cast<T*>(std::calloc(count == 0 ? 1 : count, sizeof(T)));
    if (block == nullptr) return false;
    data_.reset(block);
    shape_ = shape;
    size_ = count;
    return true;
  }

  void Release() {
    data_.reset();
    shape_.clear();
    size_ = 0;
  }

  bool IsAllocated() const { return data_ != nullptr; }
  std::size_t size() const { return size_; }
  std::size_t Rank() const { return shape_.size(); }
  const Bounds& Dim(std::size_t d) const { return shape_.at(d); }
  long Lower(std::size_t d) const { return shape_.at(d).lower; }
  long Upper(std::size_t d) const { return shape_.at(d).upper; }

  // Address of the element with the lowest indices: what the engine receives.
  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }

  template <typename... I>
  T& operator()(I... index) {
    return data_.get()[Offset({static_cast<long>(index)...})];
  }
  template <typename... I>
  const T& operator()(I... index) const {
    return data_.get()[Offset({static_cast<long>(index)...})];
  }

  // Position of an element from the first one; throws std::out_of_range for an index outside
  // its bounds or a wrong number of indices.
  std::size_t Offset(std::initializer_list<long> index) const {
    if (index.size() != shape_.size() || !data_) {
      throw std::out_of_range("array indexed with the wrong rank or not allocated");
    }
    std::size_t offset = 0;
    std::size_t stride = 1;
    std::size_t d = 0;
    for (long i : index) {
      const Bounds& b = shape_[d];
      if (i < b.lower || i > b.upper) {
        throw std::out_of_range("index " + std::to_string(i) + " outside " +
                                std::to_string(b.lower) + " to " + std::to_string(b.upper) +
                                " in dimension " + std::to_string(d + 1));
      }
      offset += static_cast<std::size_t>(i - b.lower) * stride;
      stride *= b.Count();
      ++d;
    }
    return offset;
  }

 private:
  struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
  };
  std::unique_ptr<T, FreeDeleter> data_;
  std::vector<Bounds> shape_;
  std::size_t size_ = 0;
};

using SingleArray = ColumnMajorArray<float>;
using LongArray = ColumnMajorArray<std::int32_t>;

}  // namespace velantis
