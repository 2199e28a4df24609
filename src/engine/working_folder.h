// The folder of the exchange files, named by the add-in through velantis2_set_working_folder.
#pragma once

#include <filesystem>

namespace velantis::engine {

std::filesystem::path WorkingFolder();
void SetWorkingFolder(const std::filesystem::path& folder);

}  // namespace velantis::engine
