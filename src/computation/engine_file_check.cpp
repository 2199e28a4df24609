/*
 * Examines an engine library on disk before it is loaded and gives an empty string when it is
 * acceptable, otherwise a sentence saying why not. An opened descriptor feeds bounds-checked
 * reads, and the ELF header found first leads to the segment table, then the section table, then
 * the exported symbols. The order matters, because each table's position and length come from a
 * record read before it. The first failed test ends the check.
 */
#include "computation/engine_file_check.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace velantis {

namespace {

#if defined(__x86_64__)
constexpr Elf64_Half kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr Elf64_Half kMachine = EM_AARCH64;
#else
constexpr Elf64_Half kMachine = EM_NONE;  // not checked
#endif

constexpr const char* kVersionFunction = "velantis2_interface_version";

// The file, read piece by piece where asked (read, never mapped: a file that shrinks meanwhile
// cannot fault).
class FileBytes {
 public:
  // On failure size_ stays 0 and error_ is set, so callers must look at error() before they rely
  // on size().
  explicit FileBytes(const std::filesystem::path& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat st {};
    if (fd_ < 0) {
      error_ = std::strerror(errno);
    } else if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      error_ = "not an ordinary file";
    } else {
      size_ = std::uint64_t(st.st_size);
    }
  }
  ~FileBytes() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  const std::string& error() const { return error_; }
  std::uint64_t size() const { return size_; }
  // Whether [offset, offset + length) lies inside the file.
  bool Inside(std::uint64_t offset, std::uint64_t length) const { return offset <= size_ && length <= size_ - offset; }
  // The bytes [offset, offset + length); false when they are not all there.
  bool Read(std::uint64_t offset, std::uint64_t length, void* out) const {
    // Inside compares length with what remains after offset instead of adding the two, so huge
    // values from a header cannot wrap round: with size 100, offset 90 and length 20, 20 <= 10
    // fails.
    if (!Inside(offset, length)) return false;
    std::uint64_t got = 0;
    while (got < length) {
      const ssize_t n = ::pread(fd_, static_cast<char*>(out) + got, length - got, off_t(offset + got));
      // A signal may interrupt the read, which is then repeated; a result of 0 means the file has
      // become shorter than the size taken at opening.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      got += std::uint64_t(n);
    }
    return true;
  }
  template <typename T>
  bool Read(std::uint64_t offset, T& out) const {
    // The bytes are copied straight over the object, so T must be a plain record such as the ELF
    // structures.
    return Read(offset, sizeof out, &out);
  }

 private:
  int fd_;
  std::string error_;
  std::uint64_t size_ = 0;
};

}  // namespace

std::string CheckEngineLibraryFile(const std::filesystem::path& file) {
  const std::string named = "The computation engine " + file.string();
  const FileBytes bytes(file);
  if (!bytes.error().empty()) return named + " cannot be read (" + bytes.error() + ").";
  const std::uint64_t total = bytes.size();
  Elf64_Ehdr header {};
  if (!bytes.Read(0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
    return named + " is not a program library (" + std::to_string(total) + " bytes, no library header).";
  }
  if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_type != ET_DYN ||
      (kMachine != EM_NONE && header.e_machine != kMachine)) {
    return named + " is not a shared library for this computer.";
  }
  const std::string damaged = named + " is damaged: it holds " + std::to_string(total) + " bytes, but ";
  // Every part the loader maps, and the table of sections, must lie inside the file.
  if (header.e_phentsize != sizeof(Elf64_Phdr) ||
      !bytes.Inside(header.e_phoff, std::uint64_t(header.e_phnum) * sizeof(Elf64_Phdr))) {
    return damaged + "its table of segments reaches past the end.";
  }
  // The entry size was matched to Elf64_Phdr above, so this stride fits the file: nine entries of
  // 56 bytes from offset 64 end at 568.
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment {};
    bytes.Read(header.e_phoff + std::uint64_t(i) * sizeof(Elf64_Phdr), segment);
    // The size in the file counts here, not the size in memory, which may be larger for
    // zero-filled data.
    if (segment.p_type != PT_NULL && !bytes.Inside(segment.p_offset, segment.p_filesz)) {
      return damaged + "a part of it reaches to byte " + std::to_string(segment.p_offset + segment.p_filesz) + ".";
    }
  }
  // A library stripped of its table of sections leaves the version check to the loader.
  if (header.e_shoff == 0) return {};
  if (header.e_shentsize != sizeof(Elf64_Shdr) ||
      !bytes.Inside(header.e_shoff, std::uint64_t(header.e_shnum) * sizeof(Elf64_Shdr))) {
    return damaged + "its table of sections reaches past the end.";
  }
  // The version function among the exported symbols.
  for (int i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr section {};
    bytes.Read(header.e_shoff + std::uint64_t(i) * sizeof(Elf64_Shdr), section);
    // sh_link is the index of the section holding the symbols' names, so it must lie within the
    // section table before it is used to compute an offset.
    if (section.sh_type != SHT_DYNSYM || section.sh_entsize != sizeof(Elf64_Sym) || section.sh_link >= header.e_shnum) {
      continue;
    }
    Elf64_Shdr strings {};
    bytes.Read(header.e_shoff + std::uint64_t(section.sh_link) * sizeof(Elf64_Shdr), strings);
    std::vector<Elf64_Sym> symbols(section.sh_size / sizeof(Elf64_Sym));
    std::string names(strings.sh_size, '\0');
    if (!bytes.Read(section.sh_offset, symbols.size() * sizeof(Elf64_Sym), symbols.data()) ||
        !bytes.Read(strings.sh_offset, names.size(), names.data())) {
      return damaged + "its table of symbols reaches past the end.";
    }
    for (const Elf64_Sym& symbol : symbols) {
      // An undefined symbol is one the library imports, which does not show that it provides the
      // function.
      if (symbol.st_shndx == SHN_UNDEF || ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_name >= names.size()) {
        continue;
      }
      // The string's own terminator ends the comparison even if the last name in the table has
      // none.
      if (std::strcmp(names.c_str() + symbol.st_name, kVersionFunction) == 0) return {};
    }
  }
  return named + " does not provide the function '" + std::string(kVersionFunction) +
         "'. It is not the engine of this version of Velantis.";
}

}  // namespace velantis
