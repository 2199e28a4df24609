/*
 * Writes a fontconfig file that maps font families to DejaVu and hands its path on as an
 * environment variable. WriteFixedFontConfig does the writing; the other functions call it and
 * wrap the path, so each call rewrites the file in the given folder.
 */
#include "support/fixed_fonts.h"

#include <fstream>
#include <stdexcept>

namespace velantis::testing {

namespace fs = std::filesystem;

fs::path WriteFixedFontConfig(const fs::path& folder) {
  // This also creates the folder itself, which must exist before the file is opened.
  fs::create_directories(folder / "font-cache");
  const fs::path file = folder / "fonts.conf";
  std::string xml =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
      "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
      "  <cachedir>" + (folder / "font-cache").string() + "</cachedir>\n";
  const char* const aliases[][2] = {{"Arial", "DejaVu Sans"},
                                    {"Arial Narrow", "DejaVu Sans"},
                                    {"Verdana", "DejaVu Sans"},
                                    {"sans-serif", "DejaVu Sans"},
                                    {"serif", "DejaVu Serif"},
                                    {"monospace", "DejaVu Sans Mono"}};
  for (const auto& alias : aliases) {
    xml += std::string("  <alias binding=\"same\"><family>") + alias[0] + "</family><prefer><family>" + alias[1] +
           "</family></prefer></alias>\n";
  }
  // Any other family (Calibri, Tahoma, ...) is drawn with DejaVu Sans too.
  xml += "  <match target=\"pattern\"><edit name=\"family\" mode=\"append_last\"><string>DejaVu Sans</string>"
         "</edit></match>\n</fontconfig>\n";
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << xml;
  // A failed open or write leaves the stream in a failed state, so one test covers both.
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file;
}

std::string FixedFontsVariable(const fs::path& folder) {
  return "FONTCONFIG_FILE=" + WriteFixedFontConfig(folder).string();
}

std::vector<std::string> WithFixedFonts(std::vector<std::string> environment, const fs::path& folder) {
  // The equals sign in the prefix spares variables whose names merely begin the same way.
  std::erase_if(environment, [](const std::string& e) { return e.rfind("FONTCONFIG_FILE=", 0) == 0; });
  environment.push_back(FixedFontsVariable(folder));
  return environment;
}

std::string FixedFontsShellPrefix(const fs::path& folder) {
  // The quotes keep a path with blanks in one piece, and the final blank separates the assignment
  // from the command.
  return "FONTCONFIG_FILE='" + WriteFixedFontConfig(folder).string() + "' ";
}

}  // namespace velantis::testing
