/*
 * Reads one number and four file names from the first six lines of a settings text into the
 * configuration. Errors come back as a message, and the first one ends the parse.
 */
#include "correlation/corr_ini.h"

#include <charconv>
#include <vector>

#include "ini_reader.h"

namespace velantis::engine::correlation {

namespace {

// The views point into text and live no longer than it does. Both line endings work, and a final
// line needs none: "a\r\nb" gives "a" and "b".
std::vector<std::string_view> IniLines(std::string_view text, size_t wanted) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < text.size() && lines.size() < wanted) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    pos = end + 1;
  }
  return lines;
}

// from_chars takes neither leading blanks nor a plus sign, so both are removed first. The whole
// item must be used up: "12abc" is refused.
bool ToFloat(std::string_view s, float& v) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

// Fields are set as lines are read, so after an error config can already hold the values of
// earlier lines.
std::string ParseCorrelationIni(std::string_view text, CorrConfig& config) {
  const std::vector<std::string_view> lines = IniLines(text, 6);
  if (lines.size() < 6) return "the file has " + std::to_string(lines.size()) + " lines, at least 6 are needed";
  if (SplitWriteRecord(lines[0]).empty()) return "line 1: the version line is empty";
  const auto second = SplitWriteRecord(lines[1]);
  if (second.empty() || !ToFloat(second[0], config.iniValue)) return "line 2: not a number";
  std::string* names[4] = {&config.referenceFile, &config.targetFile, &config.outputFile1, &config.outputFile2};
  for (int k = 0; k < 4; ++k) {
    const auto items = SplitWriteRecord(lines[static_cast<size_t>(k) + 2]);
    if (items.size() < 2) return "line " + std::to_string(k + 3) + ": a length and a quoted name are needed";
    *names[k] = std::string(items[1]);
  }
  // Only the two input names must be non-empty; empty output names are accepted here.
  if (config.referenceFile.empty()) return "line 3: no reference series file";
  if (config.targetFile.empty()) return "line 4: no target series file";
  return {};
}

}  // namespace velantis::engine::correlation
