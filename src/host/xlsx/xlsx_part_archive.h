#pragma once

// A zip file read as a package of parts, for the reader and for the save that keeps what the file
// held: one way to find a part. A part is found by its name whatever its letter case (part names
// compare ignoring ASCII case) or by a relationship target's %-escaped form of it; the package's
// own spelling of the name is the one every caller keeps. An entry whose name is not a part name
// (a ".." segment, a leading "/", a backslash, a control character, ...) is no part: it is set
// aside, named as the file stores it, and never read as one.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

typedef struct zip zip_t;

namespace velantis {

// True when `name` can name a part of a package (the zip entry of one).
bool IsPartName(std::string_view name);

class PartArchive {
 public:
  // Why a part cannot be read (Read).
  struct ReadFault : std::runtime_error {
    enum class Kind { Damaged, TooLarge };
    ReadFault(Kind k, const std::string& part) : std::runtime_error(part), kind(k) {}
    Kind kind;
  };

  // The zip file at `path`; nullptr when it cannot be opened as one (`zip_error`, when given,
  // receives the zip library's code).
  static std::unique_ptr<PartArchive> Open(const std::string& path, int* zip_error = nullptr);
  ~PartArchive();
  PartArchive(const PartArchive&) = delete;
  PartArchive& operator=(const PartArchive&) = delete;

  // The name the package holds the part `name` under; nothing when it holds no such part.
  std::optional<std::string> NameOf(const std::string& name) const;
  bool Has(const std::string& name) const { return Locate(name) != nullptr; }
  // The part's bytes; nothing when the package holds no such part. Throws ReadFault when it cannot
  // be read or is larger than `max_size`, std::bad_alloc when memory runs short.
  std::optional<std::string> Read(const std::string& name, std::uint64_t max_size) const;

  // The parts, in the file's order, each under the package's name.
  const std::vector<std::string>& PartNames() const { return parts_; }
  // The entries that are not parts, in the file's order: names that are no part names, and a
  // second entry for a part name another entry holds already (ignoring case). Folder entries of
  // part names ("xl/") are neither.
  const std::vector<std::string>& LeftOut() const { return left_out_; }

 private:
  struct Entry {
    std::uint64_t index;
    std::size_t name;  // in parts_
  };
  explicit PartArchive(zip_t* z);
  const Entry* Locate(const std::string& name) const;

  zip_t* zip_;
  std::vector<std::string> parts_;
  std::vector<std::string> left_out_;
  std::unordered_map<std::string, Entry> by_folded_name_;
};

}  // namespace velantis
