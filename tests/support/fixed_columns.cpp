/*
 * Cuts text lines into fields and converts them to numbers, and checks the form of fields and line
 * ends. FixedCount builds on FixedField, which passes the result of FixedColumns to
 * ReadLeadingNumber; FreeFormatNumbers uses the same conversion for separated items. The functions
 * share no state and report unusable text as 0, an empty string or false.
 */
#include "support/fixed_columns.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace velantis::testing {

// Exponents are not read, so "1.5E3" gives 1.5, and text without a leading number gives 0.
double ReadLeadingNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  double sign = 1;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') sign = -1;
    ++i;
  }
  double value = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    value = value * 10 + (text[i] - '0');
    ++i;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      value += (text[i] - '0') * scale;
      scale /= 10;
      ++i;
    }
  }
  return sign * value;
}

std::string FixedColumns(const std::string& line, int first, int last) {
  // A field that starts beyond the line's end is empty, which FixedField then reads as 0.
  if (first < 1 || last < first || static_cast<size_t>(first) > line.size()) return std::string();
  const size_t begin = static_cast<size_t>(first - 1);
  // On a line of 10 characters, columns 8 to 15 begin at index 7 and give min(3, 8) = 3
  // characters.
  const size_t length = std::min(line.size() - begin, static_cast<size_t>(last - first + 1));
  return line.substr(begin, length);
}

double FixedField(const std::string& line, int first, int last) {
  return ReadLeadingNumber(FixedColumns(line, first, last));
}

int32_t FixedCount(const std::string& line, int first, int last) {
  // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
  return static_cast<int32_t>(std::nearbyint(FixedField(line, first, last)));
}

bool IsRightAlignedNumber(const std::string& field) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  // A plus sign is refused here although ReadLeadingNumber accepts it.
  if (i < field.size() && field[i] == '-') ++i;
  const size_t digitsStart = i;
  while (i < field.size() && std::isdigit(static_cast<unsigned char>(field[i]))) ++i;
  if (i == digitsStart) return false;
  if (i < field.size() && field[i] == '.') {
    ++i;
    const size_t decimalsStart = i;
    while (i < field.size() && std::isdigit(static_cast<unsigned char>(field[i]))) ++i;
    if (i == decimalsStart) return false;
  }
  // Anything left over, such as a trailing blank or an exponent, makes the field fail.
  return i == field.size();
}

std::vector<std::string> ReadTextLines(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  std::string current;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '\r' || ch == '\n') {
      lines.push_back(current);
      current.clear();
      // The LF of a CR LF pair is skipped, otherwise each such pair would add an empty line.
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current.push_back(ch);
    }
  }
  // Text after the last line end still counts as a line, but a final line end adds no empty one.
  if (!current.empty()) lines.push_back(current);
  return lines;
}

bool HasCrLfLineEnds(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An empty file fails too, because the text must close with CR LF.
  if (text.size() < 2 || text.substr(text.size() - 2) != "\r\n") return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) return false;
  }
  return true;
}

std::vector<double> FreeFormatNumbers(const std::string& line) {
  std::vector<double> items;
  std::string item;
  auto flush = [&] {
    // Empty items are dropped, so "1,,2" gives two numbers and not a 0 between them.
    if (!item.empty()) items.push_back(ReadLeadingNumber(item));
    item.clear();
  };
  for (char ch : line) {
    if (ch == ',' || ch == ' ' || ch == '\t') {
      flush();
    } else {
      item.push_back(ch);
    }
  }
  flush();
  return items;
}

}  // namespace velantis::testing
