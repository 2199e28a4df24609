// Helpers shared by the fuzz targets: a private scratch folder per process, and a Ui that
// answers every question with its default and prints nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "host/ui/ui.h"

namespace velantis::fuzz {

// A folder of this process under the system's temporary folder, created on first use.
const std::filesystem::path& ScratchFolder();

// Writes the bytes to a file of the scratch folder and gives back its path.
std::filesystem::path WriteScratchFile(const std::string& name, std::string_view bytes);

class SilentUi : public Ui {
 public:
  MsgAnswer ShowMessage(const MessageBox& box) override;
  std::optional<std::string> AskInput(const InputBox&) override { return std::nullopt; }
  std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
  std::optional<std::string> ChooseFile(const std::string&, const std::string&, const std::vector<std::string>&,
                                        bool) override {
    return std::nullopt;
  }
  std::optional<long> ChooseColour(long) override { return std::nullopt; }
  void OpenTextFile(const std::string&) override {}
  void ShowStatus(const std::string&) override {}
  int messages = 0;
};

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace velantis::fuzz
