/*
 * Supplies wording for messages about files: what stands at a path, why a write failed, and how
 * large a file is. The functions are independent and keep no state, and the path queries use error
 * codes instead of throwing.
 */
#include "host/files/file_kind.h"

#include <cerrno>
#include <cstring>

#include "velantis2_number_format.h"

namespace velantis {

std::string NotAnOrdinaryFile(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  switch (st.type()) {
    case std::filesystem::file_type::regular: return "";
    case std::filesystem::file_type::directory: return " is a folder, not a file";
    case std::filesystem::file_type::not_found: return " does NOT exist";
    case std::filesystem::file_type::none:
    case std::filesystem::file_type::unknown: return " cannot be reached (" + ec.message() + ")";
    default: return " is not an ordinary file (a pipe, device or socket)";
  }
}

// A missing or unreachable path also gives an empty text, so empty does not prove that a file is
// there.
std::string SpecialFileKind(const std::filesystem::path& path) {
  std::error_code ec;
  switch (std::filesystem::status(path, ec).type()) {
    case std::filesystem::file_type::directory: return "a folder";
    case std::filesystem::file_type::fifo: return "a named pipe (FIFO)";
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block: return "a device";
    case std::filesystem::file_type::socket: return "a socket";
    default: return "";
  }
}

std::string WriteFailureText(int error, const std::filesystem::path& file) {
  if (error == ENOSPC || error == EDQUOT) {
    // A bare file name has no parent path; "." keeps the message from naming an empty folder.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    return "no space is left on the device of the folder " + folder.string();
  }
  return std::strerror(error);
}

std::string FileSizeText(const std::filesystem::path& path) {
  std::error_code ec;
  const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
  if (ec) return "";
  if (bytes < 1024) return std::to_string(bytes) + " bytes";
  const char* const units[] = {"KB", "MB", "GB", "TB"};
  // 1572864 bytes start as 1536 KB and are divided once more to 1.5 MB; u stops at 3, so larger
  // sizes stay in TB.
  double v = double(bytes) / 1024;
  int u = 0;
  while (v >= 1024 && u < 3) v /= 1024, ++u;
  return numbers::FormatFixed(v, 1) + " " + units[u];
}

}  // namespace velantis
