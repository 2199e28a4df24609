#pragma once

// Numbers and dates as text, the way the spreadsheet language writes them:
//  - the default text of a Single (at most 7 significant digits) and of a Double (at most 15),
//    with the locale's decimal separator and exponent form ("1E-05") for very small or large values;
//  - Str: "." decimal, a leading blank in the sign position of a non-negative number, no zero
//    before the decimal point (Str(0.5) is " .5");
//  - Format with number masks ("0.00", "#0.0", "#", "0.0%", "#,##0"...; halves round away from
//    zero, as the language's Format does) and date masks ("d-Mmm-yyyy", "dd/mm/yyyy hh:nn",
//    "yyyymmddHhNnSs"...; "/" and ":" stand for the locale's date and time separators).

#include <string>
#include <string_view>

#include "host/locale/locale.h"

namespace velantis {

// The line break of messages and of the text files the program writes (vbCrLf).
inline constexpr const char* kCrLf = "\r\n";

// Default text conversion (CStr) of a Single and of a Double.
std::string SingleText(float value, const Locale& locale = Locale::Default());
std::string DoubleText(double value, const Locale& locale = Locale::Default());

// Str of a Double or a Single; whole numbers give " 2", "-3".
std::string Str(double value);
std::string StrSingle(float value);

// Format(value, mask) for a number. Named formats "General Number" and "General" give the
// default text; "Fixed" is "0.00", "Standard" "#,##0.00", "Percent" "0.00%".
std::string FormatNumber(double value, std::string_view mask, const Locale& locale = Locale::Default());

// Format(date, mask) for a date serial. Named formats "Short Date", "Long Date", "Short Time",
// "Long Time" and "General Date" follow the locale.
std::string FormatDate(double date, std::string_view mask, const Locale& locale = Locale::Default());

}  // namespace velantis
