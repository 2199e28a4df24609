#include "working_folder.h"

#include <mutex>

#include "velantis2.h"

namespace velantis::engine {

namespace {
// Library-level setting: the one folder all calls of this process exchange files in.
std::mutex& FolderMutex() {
  static std::mutex m;
  return m;
}
std::filesystem::path& FolderValue() {
  static std::filesystem::path p;
  return p;
}
}  // namespace

std::filesystem::path WorkingFolder() {
  std::lock_guard lock(FolderMutex());
  if (FolderValue().empty()) return std::filesystem::current_path();
  return FolderValue();
}

void SetWorkingFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(FolderMutex());
  FolderValue() = folder;
}

}  // namespace velantis::engine

extern "C" VELANTIS2_API void velantis2_set_working_folder(const char* path) {
  velantis::engine::SetWorkingFolder(path ? std::filesystem::path(path) : std::filesystem::path());
}
