/*
 * Turns the kind of thing standing at a path into the tail of a message sentence, empty for a
 * regular file; the status call follows links, so a link is judged by its target.
 */
#include "host/file_kind.h"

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

}  // namespace velantis
