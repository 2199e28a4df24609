/*
 * Reads a text file into lines, hands out single lines with a bounds check, and words averaging
 * times and heights for graph texts.
 */
#include "pictures/graphsb_support.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "host/files/file_bytes.h"
#include "host/text/vb_number.h"
#include "host/text/vb_text.h"
#include "results/run_state.h"

namespace velantis {

std::vector<std::string> ReadGraphTextLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("The file " + file.string() + " could not be opened.");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      // Takes the LF together with its CR; otherwise the pair would add an empty line.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  // Keeps a last line that has no line end, while a file that closes with a line end gains no
  // empty line.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

const std::string& GraphTextLine(const std::vector<std::string>& lines, size_t index, const std::string& file_name) {
  if (index >= lines.size()) {
    throw std::runtime_error("The file " + file_name + " has fewer lines than its header announces.");
  }
  return lines[index];
}

std::string AveragingText(int32_t time_step_seconds, bool greek) {
  // From 3600 seconds on the text counts hours, below that minutes: 600 seconds become 600 / 60 =
  // 10.
  if (time_step_seconds > 3599) {
    return FormatNumber(time_step_seconds / 3600.0, "#") + (greek ? "ωρα" : "-hour");
  }
  return FormatNumber(time_step_seconds / 60.0, "#") + (greek ? "λεπτα" : "min");
}

std::string HeightText(float height) { return SingleText(height); }

}  // namespace velantis
