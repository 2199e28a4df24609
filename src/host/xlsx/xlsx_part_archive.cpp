#include "host/xlsx/xlsx_part_archive.h"

#include <zip.h>

#include <algorithm>
#include <charconv>
#include <new>

namespace velantis {

namespace {

// Part names compare ignoring the case of ASCII letters only.
std::string FoldedPartName(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// A relationship target names a part with %-escapes; the package's entry holds them undone.
std::string PartNameWithoutEscapes(const std::string& name) {
  if (name.find('%') == std::string::npos) return name;
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    unsigned value = 0;
    if (name[i] == '%' && i + 2 < name.size() &&
        std::from_chars(name.data() + i + 1, name.data() + i + 3, value, 16).ptr == name.data() + i + 3) {
      out += char(value);
      i += 2;
    } else {
      out += name[i];
    }
  }
  return out;
}

// "%2F" or "%5C" (either case) in a segment: a slash or backslash in disguise.
bool HoldsEscapedSlash(std::string_view segment) {
  for (std::size_t at = segment.find('%'); at != std::string_view::npos && at + 2 < segment.size();
       at = segment.find('%', at + 1)) {
    const std::string two = FoldedPartName(segment.substr(at + 1, 2));
    if (two == "2f" || two == "5c") return true;
  }
  return false;
}

}  // namespace

bool IsPartName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '\\') return false;
  std::size_t from = 0;
  for (;;) {
    const std::size_t to = std::min(name.find('/', from), name.size());
    const std::string_view segment = name.substr(from, to - from);
    // No empty segment (nor a name ending with "/"), no "." or "..", none ending with a dot, no
    // escaped slash.
    if (segment.empty() || segment.back() == '.' || HoldsEscapedSlash(segment)) return false;
    if (to == name.size()) return true;
    from = to + 1;
  }
}

std::unique_ptr<PartArchive> PartArchive::Open(const std::string& path, int* zip_error) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
  if (zip_error) *zip_error = err;
  if (!z) return nullptr;
  return std::unique_ptr<PartArchive>(new PartArchive(z));
}

PartArchive::PartArchive(zip_t* z) : zip_(z) {
  const zip_int64_t count = zip_get_num_entries(zip_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* read = zip_get_name(zip_, zip_uint64_t(i), 0);
    if (!read) continue;
    std::string name = read;
    // The zip library reads a name not flagged as UTF-8 that holds a control character as code
    // page 437, where that character is a symbol ("\x01" becomes U+263A): such a name is no part
    // name, and is named as the file stores it.
    if (IsPartName(name))
      if (const char* stored = zip_get_name(zip_, zip_uint64_t(i), ZIP_FL_ENC_RAW); stored && !IsPartName(stored)) name = stored;
    if (!IsPartName(name)) {
      // A folder of parts ("xl/media/") holds nothing: it is no part and nothing is left out.
      if (name.size() > 1 && name.back() == '/' && IsPartName(std::string_view(name).substr(0, name.size() - 1))) continue;
      left_out_.push_back(name);
      continue;
    }
    if (!by_folded_name_.emplace(FoldedPartName(name), Entry{zip_uint64_t(i), parts_.size()}).second) {
      left_out_.push_back(name);
      continue;
    }
    parts_.push_back(name);
  }
}

PartArchive::~PartArchive() { zip_discard(zip_); }

const PartArchive::Entry* PartArchive::Locate(const std::string& name) const {
  if (name.empty()) return nullptr;
  auto it = by_folded_name_.find(FoldedPartName(name));
  if (it == by_folded_name_.end() && name.find('%') != std::string::npos)
    it = by_folded_name_.find(FoldedPartName(PartNameWithoutEscapes(name)));
  return it == by_folded_name_.end() ? nullptr : &it->second;
}

std::optional<std::string> PartArchive::NameOf(const std::string& name) const {
  const Entry* e = Locate(name);
  if (!e) return std::nullopt;
  return parts_[e->name];
}

std::optional<std::string> PartArchive::Read(const std::string& name, std::uint64_t max_size) const {
  const Entry* e = Locate(name);
  if (!e) return std::nullopt;
  const std::string& part = parts_[e->name];
  zip_stat_t st;
  if (zip_stat_index(zip_, e->index, 0, &st) != 0) throw ReadFault(ReadFault::Kind::Damaged, part);
  if (!(st.valid & ZIP_STAT_SIZE) || st.size > max_size) throw ReadFault(ReadFault::Kind::TooLarge, part);
  zip_file_t* f = zip_fopen_index(zip_, e->index, 0);
  // Too little memory is no damage of the file: said as such by the caller.
  if (!f && zip_error_code_zip(zip_get_error(zip_)) == ZIP_ER_MEMORY) throw std::bad_alloc();
  if (!f) throw ReadFault(ReadFault::Kind::Damaged, part);
  std::string data(st.size, '\0');
  const zip_int64_t n = st.size ? zip_fread(f, data.data(), st.size) : 0;
  zip_fclose(f);
  if (n < 0 || zip_uint64_t(n) != st.size) throw ReadFault(ReadFault::Kind::Damaged, part);
  return data;
}

}  // namespace velantis
