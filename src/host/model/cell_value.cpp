/*
 * Converts cell values and error codes to text and back. Numbers are read and written through
 * charconv, so the decimal separator is a point whatever the locale.
 */
#include "host/model/cell_value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "host/text/text_tools.h"

namespace velantis {

namespace {
// In the order of CellError: both functions below use the enum value as the index.
const char* const kErrorTexts[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"};
}

const char* CellErrorText(CellError e) { return kErrorTexts[static_cast<int>(e)]; }

std::optional<CellError> ParseCellError(const std::string& text) {
  for (int i = 0; i < 7; ++i)
    if (text == kErrorTexts[i]) return static_cast<CellError>(i);
  return std::nullopt;
}

const std::string& CellValue::Text() const {
  // Static, because the method returns a reference that must outlive the call.
  static const std::string kEmpty;
  return IsText() ? std::get<std::string>(v_) : kEmpty;
}

std::optional<double> CellValue::AsNumber() const {
  if (IsNumber()) return std::get<double>(v_);
  if (IsBool()) return std::get<bool>(v_) ? 1.0 : 0.0;
  if (IsText()) {
    const std::string_view s = TrimmedView(std::get<std::string>(v_), " \t");
    if (s.empty()) return std::nullopt;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    // from_chars does not accept a leading plus sign.
    if (*first == '+') ++first;
    double v = 0;
    auto [p, ec] = std::from_chars(first, last, v);
    // The whole text must be a number, so "12 kg" gives nothing. from_chars also reads "inf" and
    // "nan", which isfinite turns away.
    if (ec != std::errc() || p != last || !std::isfinite(v)) return std::nullopt;
    return v;
  }
  return std::nullopt;
}

std::string NumberToText(double v) {
  // Also catches negative zero, which would otherwise read "-0".
  if (v == 0) return "0";
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  if (ec != std::errc()) return "0";
  return std::string(buf, p);
}

std::string CellValue::AsText() const {
  if (IsNumber()) return NumberToText(std::get<double>(v_));
  if (IsText()) return std::get<std::string>(v_);
  if (IsBool()) return std::get<bool>(v_) ? "TRUE" : "FALSE";
  if (IsError()) return CellErrorText(std::get<CellError>(v_));
  return {};
}

}  // namespace velantis
