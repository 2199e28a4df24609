/*
 * Finds the TAB file that a working folder's request file names, loads its text, and rebuilds that
 * text with a scaled speed factor. ReadWaspTabRequest fills the WaspTab, whose text AdjustWaspTab
 * then takes. They share no state, and neither writes a file.
 */
#include "correlation/corr_wasp_tab.h"

#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "ini_reader.h"
#include "velantis2_number_format.h"
#include "velantis2_number_parse.h"
#include "velantis2_exchange_files.h"

namespace velantis::engine::correlation {

namespace {

bool ReadAll(const std::filesystem::path& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

bool ReadWaspTabRequest(const std::filesystem::path& folder, WaspTab& tab, std::string& fault) {
  std::string request;
  if (!ReadAll(folder / exchange_file::kWaspTabAdjustment, request)) {
    fault = "Cannot open WaspTabAdj.txt";
    return false;
  }
  // Without a line end the search gives npos, and substr takes the whole text.
  const std::string firstLine = request.substr(0, request.find_first_of("\r\n"));
  const auto items = SplitWriteRecord(firstLine);
  // The file name is the second item; the first is not looked at.
  if (items.size() < 2 || items[1].empty()) {
    fault = "WaspTabAdj.txt names no file";
    return false;
  }
  std::filesystem::path name{std::string(items[1])};
  tab.source = name.is_absolute() ? name : folder / name;
  if (!ReadAll(tab.source, tab.text)) {
    fault = "Cannot open the TAB file " + tab.source.string();
    return false;
  }
  return true;
}

std::string AdjustWaspTab(const std::string& text, double factor) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(start, end - start);
    // The carriage return goes because the output loop adds its own CR LF to every line.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
    start = end + 1;
  }
  if (lines.size() < 3) return {};
  // The third line: number of sectors, speed factor and (optionally) offset, blank-separated.
  std::string_view rest = lines[2];
  double values[3] = {0, 0, 0};
  int read = 0;
  for (; read < 3; ++read) {
    size_t used = 0;
    values[read] = numbers::LeadingDouble(rest, &used);
    // Stops at the first item that is no number, so read counts the values found.
    if (used == 0) break;
    rest.remove_prefix(used);
  }
  if (read < 2) return {};
  const double offset = read == 3 ? values[2] : 0.0;
  // Text after the third number is dropped. With factor 1.05, "12 1.0 0.0" becomes 12, 1.05000 and
  // 0.00.
  lines[2] = numbers::PadLeft(std::to_string(static_cast<int>(values[0])), 8) + " " +
             numbers::PadLeft(numbers::FormatFixed(values[1] * factor, 5), 10) + " " +
             numbers::PadLeft(numbers::FormatFixed(offset, 2), 8);
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

}  // namespace velantis::engine::correlation
