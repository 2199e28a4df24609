/*
 * Builds stamps from a path or an open descriptor through one shared conversion, so both kinds
 * compare field by field; when the system call fails, the result is the default stamp with exists
 * false.
 */
#include "host/files/file_stamp.h"

#include <sys/stat.h>

namespace velantis {

namespace {

FileStamp StampOfStat(const struct stat& st) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.modified_seconds = st.st_mtim.tv_sec;
  stamp.modified_nanoseconds = st.st_mtim.tv_nsec;
  return stamp;
}

}  // namespace

FileStamp FileStamp::Of(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return StampOfStat(st);
}

FileStamp FileStamp::OfOpenFile(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {};
  return StampOfStat(st);
}

}  // namespace velantis
