#include "pictures/graphsb_support.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "host/file_bytes.h"
#include "host/vb_number.h"
#include "host/vb_text.h"
#include "results/run_state.h"

namespace velantis {

GraphInputFile::GraphInputFile(const std::filesystem::path& file) : file_(file) {
  std::optional<std::string> read = ReadFileBytes(file);
  if (!read) throw std::runtime_error("The file " + file.string() + " could not be opened.");
  bytes_ = std::move(*read);
}

uint32_t GraphInputFile::Next() {
  if (bytes_.size() - pos_ < 4) {
    throw std::runtime_error("The file " + file_.string() + " ends before the sizes in its header say.");
  }
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes_[pos_ + static_cast<size_t>(i)]);
  pos_ += 4;
  return v;
}

int32_t GraphInputFile::Long() { return static_cast<int32_t>(Next()); }

float GraphInputFile::Single() {
  const uint32_t raw = Next();
  float f;
  std::memcpy(&f, &raw, 4);
  return f;
}

std::vector<float> GraphInputFile::Singles(int32_t count) {
  if (count < 0 || static_cast<size_t>(count) > (bytes_.size() - pos_) / 4) {
    throw std::runtime_error("The file " + file_.string() + " ends before the sizes in its header say.");
  }
  std::vector<float> v(static_cast<size_t>(count));
  for (float& f : v) f = Single();
  return v;
}

std::vector<int32_t> GraphInputFile::Longs(int32_t count) {
  if (count < 0 || static_cast<size_t>(count) > (bytes_.size() - pos_) / 4) {
    throw std::runtime_error("The file " + file_.string() + " ends before the sizes in its header say.");
  }
  std::vector<int32_t> v(static_cast<size_t>(count));
  for (int32_t& i : v) i = Long();
  return v;
}

void GraphInputFile::Skip(int32_t fields) {
  for (int32_t i = 0; i < fields; ++i) Next();
}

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
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
    }
  }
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
  if (time_step_seconds > 3599) {
    return FormatNumber(time_step_seconds / 3600.0, "#") + (greek ? "ωρα" : "-hour");
  }
  return FormatNumber(time_step_seconds / 60.0, "#") + (greek ? "λεπτα" : "min");
}

std::string HeightText(float height) { return SingleText(height); }

}  // namespace velantis
