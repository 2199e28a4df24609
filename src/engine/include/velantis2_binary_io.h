// The one reader and writer of the binary files that the engine and the add-in exchange through
// the working folder: 4-byte little-endian integers (Int32) and IEEE singles, one after another
// without separators or padding. The engine's writers append fields to a BinaryWriter and write
// its bytes whole; the add-in's readers take the bytes of a file into a BinaryReader. The
// record layouts built on them are in velantis2_graph_records.h and velantis2_series_records.h.
// Header only and free of file access, so that both sides include it at no cost.
#ifndef VELANTIS2_BINARY_IO_H
#define VELANTIS2_BINARY_IO_H

#ifdef __cplusplus

#include <bit>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace velantis::exchange {

static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559,
              "singles are IEEE binary32");

// The mark of a missing value in the series of the binary files.
inline constexpr float kMissingMark = -999.0f;

// A series value as the files hold it: a missing value (NaN) becomes kMissingMark.
inline float MarkedValue(float value) { return value == value ? value : kMissingMark; }

// A file whose content does not match its layout (too short, a negative or impossible count).
// The message names the file.
class ExchangeFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The bytes of one binary file, appended field by field.
class BinaryWriter {
 public:
  void Int32(std::int32_t value) { PutBits(static_cast<std::uint32_t>(value)); }
  void Single(float value) { PutBits(std::bit_cast<std::uint32_t>(value)); }
  void Single(double value) { Single(static_cast<float>(value)); }
  void Int32s(const std::vector<std::int32_t>& values) {
    for (std::int32_t v : values) Int32(v);
  }
  void Singles(const std::vector<float>& values) {
    for (float v : values) Single(v);
  }
  // Series values: NaN written as kMissingMark.
  void MarkedValues(const std::vector<float>& values) {
    for (float v : values) Single(MarkedValue(v));
  }
  const std::string& bytes() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }

 private:
  void PutBits(std::uint32_t bits) {
    const char field[4] = {static_cast<char>(bits & 0xFFu), static_cast<char>((bits >> 8) & 0xFFu),
                           static_cast<char>((bits >> 16) & 0xFFu), static_cast<char>(bits >> 24)};
    bytes_.append(field, 4);
  }
  std::string bytes_;
};

// The bytes of one binary file, read field by field. Every read past the end throws
// ExchangeFileError naming the file (`name`, as the reader wants it shown).
class BinaryReader {
 public:
  BinaryReader(std::string bytes, std::string name)
      : bytes_(std::move(bytes)), name_(std::move(name)) {}

  std::int32_t Int32() { return static_cast<std::int32_t>(Next()); }
  float Single() { return std::bit_cast<float>(Next()); }
  // `count` fields; a negative count or one beyond the end of the file throws.
  std::vector<std::int32_t> Int32s(std::int64_t count) {
    std::vector<std::int32_t> v(CheckedCount(count));
    for (std::int32_t& x : v) x = Int32();
    return v;
  }
  std::vector<float> Singles(std::int64_t count) {
    std::vector<float> v(CheckedCount(count));
    for (float& x : v) x = Single();
    return v;
  }
  void Skip(std::int64_t fields) { pos_ += 4 * CheckedCount(fields); }
  // A count read from the file that must be at least `least` (0 for a count that may be empty).
  std::int32_t Count(std::int32_t least = 0) {
    const std::size_t at = pos_;
    const std::int32_t n = Int32();
    if (n < least) {
      Fail("gives a count of " + std::to_string(n) + " at byte " + std::to_string(at) +
           "; at least " + std::to_string(least) + " is needed");
    }
    return n;
  }

  // Whole 4-byte fields left.
  std::size_t FieldsLeft() const { return (bytes_.size() - pos_) / 4; }
  bool AtEnd() const { return pos_ >= bytes_.size(); }
  std::size_t position() const { return pos_; }
  std::size_t size() const { return bytes_.size(); }
  const std::string& name() const { return name_; }

  // Throws ExchangeFileError: "The file <name> <what>."
  [[noreturn]] void Fail(const std::string& what) const {
    throw ExchangeFileError("The file " + name_ + " " + what + ".");
  }

 private:
  std::uint32_t Next() {
    if (bytes_.size() - pos_ < 4) Short();
    const auto* b = reinterpret_cast<const unsigned char*>(bytes_.data() + pos_);
    pos_ += 4;
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
           std::uint32_t(b[3]) << 24;
  }
  std::size_t CheckedCount(std::int64_t count) {
    if (count < 0)
      Fail("gives a negative count (" + std::to_string(count) + ") before byte " +
           std::to_string(pos_));
    if (static_cast<std::uint64_t>(count) > FieldsLeft()) Short();
    return static_cast<std::size_t>(count);
  }
  [[noreturn]] void Short() const {
    Fail("ends at byte " + std::to_string(bytes_.size()) +
         ", before all the values its counts announce");
  }

  std::string bytes_;
  std::string name_;
  std::size_t pos_ = 0;
};

}  // namespace velantis::exchange

#endif  // __cplusplus
#endif  // VELANTIS2_BINARY_IO_H
