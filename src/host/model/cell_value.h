#pragma once

// The typed value of one cell: empty, number, text, Boolean or error. A date is a number (the
// serial day count of its workbook's date system: from 30 Dec 1899, or from 1 Jan 1904 in a
// workbook of `Workbook::date1904`) whose cell carries a date number format.

#include <optional>
#include <string>
#include <variant>

namespace velantis {

enum class CellError { Null, Div0, Value, Ref, Name, Num, NA };

// "#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A".
const char* CellErrorText(CellError e);
std::optional<CellError> ParseCellError(const std::string& text);

class CellValue {
 public:
  CellValue() = default;
  CellValue(double v) : v_(v) {}
  CellValue(int v) : v_(double(v)) {}
  CellValue(long v) : v_(double(v)) {}
  CellValue(long long v) : v_(double(v)) {}
  CellValue(unsigned v) : v_(double(v)) {}
  CellValue(float v) : v_(double(v)) {}
  CellValue(bool v) : v_(v) {}
  CellValue(std::string v) : v_(std::move(v)) {}
  CellValue(const char* v) : v_(std::string(v)) {}
  CellValue(CellError e) : v_(e) {}

  bool IsEmpty() const { return std::holds_alternative<std::monostate>(v_); }
  bool IsNumber() const { return std::holds_alternative<double>(v_); }
  bool IsText() const { return std::holds_alternative<std::string>(v_); }
  bool IsBool() const { return std::holds_alternative<bool>(v_); }
  bool IsError() const { return std::holds_alternative<CellError>(v_); }

  // The stored value; 0 / "" / false when the cell holds another type.
  double Number() const { return IsNumber() ? std::get<double>(v_) : 0.0; }
  const std::string& Text() const;
  bool Bool() const { return IsBool() && std::get<bool>(v_); }
  CellError Error() const { return IsError() ? std::get<CellError>(v_) : CellError::NA; }

  // The value as a number: numbers, Booleans (1 / 0) and numeric text;
  // nothing for empty, error and non-numeric text.
  std::optional<double> AsNumber() const;
  // The value as plain text: numbers in the shortest round-trip form ("0.5", "12"),
  // TRUE/FALSE, error texts, "" for empty.
  std::string AsText() const;

  friend bool operator==(const CellValue& a, const CellValue& b) { return a.v_ == b.v_; }

  using Variant = std::variant<std::monostate, double, std::string, bool, CellError>;
  const Variant& variant() const { return v_; }

 private:
  Variant v_;
};

// Shortest text that reads back as the same double ("0.1", "1E+20" style avoided: "1e+20").
std::string NumberToText(double v);

}  // namespace velantis
