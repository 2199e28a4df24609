#include "correlation/corr_wasp_tab.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "ini_reader.h"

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
  if (!ReadAll(folder / "WaspTabAdj.txt", request)) {
    fault = "Cannot open WaspTabAdj.txt";
    return false;
  }
  const std::string firstLine = request.substr(0, request.find_first_of("\r\n"));
  const auto items = SplitWriteRecord(firstLine);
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
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  if (lines.size() < 3) return {};
  std::istringstream third(lines[2]);
  double sectors = 0, speedFactor = 0, offset = 0;
  if (!(third >> sectors >> speedFactor)) return {};
  if (!(third >> offset)) offset = 0;
  char buf[96];
  std::snprintf(buf, sizeof buf, "%8d %10.5f %8.2f", static_cast<int>(sectors), speedFactor * factor, offset);
  lines[2] = buf;
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

}  // namespace velantis::engine::correlation
