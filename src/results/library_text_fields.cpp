/*
 * Cuts numbers out of lines of text. A column field or a separated item is taken as a view, its
 * numeric prefix is copied character by character into a clean string, and that string is
 * converted. Free-format items and column fields both end in LeadingNumber, so one set of rules
 * holds for them.
 */
#include "results/library_text_fields.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "velantis2_number_parse.h"

namespace velantis {

std::string_view FixedField(std::string_view line, int first, int last) {
  if (first < 1) first = 1;
  // The start must lie inside the line, since substr throws for a start past the end. The length
  // may run over: columns 5 to 8 of a six-character line give the last two characters.
  if (last < first || std::size_t(first) > line.size()) return {};
  std::size_t begin = std::size_t(first - 1);
  std::size_t length = std::size_t(last - first + 1);
  return line.substr(begin, length);
}

double LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool digits = false;
  bool point = false;
  while (i < text.size()) {
    char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits = true;
      number += c;
    } else if (c == '.' && !point) {
      point = true;
      number += c;
    } else {
      break;
    }
    ++i;
  }
  if (!digits) return 0.0;
  // An exponent counts only when digits follow it.
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    // A second index looks ahead, so "12E" or "3e+" keeps its mantissa and drops the rest. A "D"
    // exponent is rewritten with "e" for the conversion.
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    bool exponentDigits = false;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
      exponent += text[j++];
      exponentDigits = true;
    }
    if (exponentDigits) number += exponent;
  }
  double value = numbers::LeadingDouble(number);
  if (!std::isfinite(value)) return 0.0;
  return value;
}

std::vector<double> FreeFormatNumbers(std::string_view text) {
  std::vector<double> items;
  // A run of separators counts as one, so "1,,2" yields two items, with no empty item between
  // them.
  auto isSeparator = [](char c) {
    return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
  };
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isSeparator(text[i])) ++i;
    if (i >= text.size()) break;
    std::size_t start = i;
    while (i < text.size() && !isSeparator(text[i])) ++i;
    // An item without a leading number still adds a 0, so later items keep their positions.
    items.push_back(LeadingNumber(text.substr(start, i - start)));
  }
  return items;
}

}  // namespace velantis
