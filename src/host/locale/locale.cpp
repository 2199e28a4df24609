/*
 * Picks month names, day names and date patterns for a locale from constant tables, according to
 * its name language and date order. The lookups share one scheme: choose the English or Greek
 * table, clamp the 1-based number into range, and index from zero. They return references into
 * those tables, so a caller may keep one without copying it. The tables are built during static
 * initialization, so a lookup made from another file's static initializer could run before they
 * exist.
 */
#include "host/locale/locale.h"

namespace velantis {
namespace {

using Names12 = std::array<std::string, 12>;
using Names7 = std::array<std::string, 7>;

const Names12 kEnglishMonths = {"January", "February", "March",     "April",   "May",      "June",
                                "July",    "August",   "September", "October", "November", "December"};
const Names12 kEnglishMonthsShort = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const Names12 kGreekMonths = {"Ιανουάριος", "Φεβρουάριος", "Μάρτιος",    "Απρίλιος",
                              "Μάιος",      "Ιούνιος",     "Ιούλιος",    "Αύγουστος",
                              "Σεπτέμβριος", "Οκτώβριος",  "Νοέμβριος",  "Δεκέμβριος"};
// The genitive, which a date with its day uses ("1 Ιανουαρίου 2021").
const Names12 kGreekMonthsGenitive = {"Ιανουαρίου", "Φεβρουαρίου", "Μαρτίου",     "Απριλίου",
                                      "Μαΐου",      "Ιουνίου",     "Ιουλίου",     "Αυγούστου",
                                      "Σεπτεμβρίου", "Οκτωβρίου",  "Νοεμβρίου",   "Δεκεμβρίου"};
// June and July take four letters, because three would give "Ιου" for both.
const Names12 kGreekMonthsShort = {"Ιαν", "Φεβ", "Μαρ", "Απρ", "Μαΐ", "Ιουν",
                                   "Ιουλ", "Αυγ", "Σεπ", "Οκτ", "Νοε", "Δεκ"};
// Index 0 is Sunday, which matches weekday 1 once the lookup subtracts one.
const Names7 kEnglishDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                             "Thursday", "Friday", "Saturday"};
const Names7 kEnglishDaysShort = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const Names7 kGreekDays = {"Κυριακή", "Δευτέρα", "Τρίτη", "Τετάρτη",
                           "Πέμπτη",  "Παρασκευή", "Σάββατο"};
const Names7 kGreekDaysShort = {"Κυρ", "Δευ", "Τρι", "Τετ", "Πεμ", "Παρ", "Σαβ"};

// Keeps a table index in bounds: month 0 becomes 1 (January) and month 13 becomes 12 (December),
// so a bad number gives the nearest name instead of reading past the array.
int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

}  // namespace

// Sets only what differs from the member defaults. The "/" and ":" separators and the
// day-month-year order come from the initializers in Locale, so changing a default there changes
// the Greek settings too.
Locale Locale::Greek() {
  Locale l;
  l.decimal_separator = ",";
  l.thousands_separator = ".";
  l.names = NameLanguage::Greek;
  return l;
}

const std::string& Locale::MonthName(int month) const {
  // The local table hides the member of the same name, even inside its own initializer, so the
  // member has to be read through this->.
  const Names12& names = this->names == NameLanguage::Greek ? kGreekMonths : kEnglishMonths;
  return names[static_cast<size_t>(Clamp(month, 1, 12) - 1)];
}

const std::string& Locale::MonthNameWithDay(int month) const {
  if (names != NameLanguage::Greek) return MonthName(month);
  return kGreekMonthsGenitive[static_cast<size_t>(Clamp(month, 1, 12) - 1)];
}

const std::string& Locale::MonthAbbreviation(int month) const {
  const Names12& names = this->names == NameLanguage::Greek ? kGreekMonthsShort : kEnglishMonthsShort;
  return names[static_cast<size_t>(Clamp(month, 1, 12) - 1)];
}

const std::string& Locale::DayName(int weekday) const {
  const Names7& names = this->names == NameLanguage::Greek ? kGreekDays : kEnglishDays;
  return names[static_cast<size_t>(Clamp(weekday, 1, 7) - 1)];
}

const std::string& Locale::DayAbbreviation(int weekday) const {
  const Names7& names = this->names == NameLanguage::Greek ? kGreekDaysShort : kEnglishDaysShort;
  return names[static_cast<size_t>(Clamp(weekday, 1, 7) - 1)];
}

std::string Locale::ShortDatePattern() const {
  switch (date_order) {
    case DateOrder::DayMonthYear: return "dd/mm/yyyy";
    case DateOrder::MonthDayYear: return "mm/dd/yyyy";
    case DateOrder::YearMonthDay: return "yyyy/mm/dd";
  }
  // Reached only when date_order holds a value outside the enumerators; without it such a value
  // would run off the end of the function.
  return "dd/mm/yyyy";
}

std::string Locale::LongDatePattern() const {
  switch (date_order) {
    case DateOrder::DayMonthYear: return "d mmmm yyyy";
    case DateOrder::MonthDayYear: return "mmmm d, yyyy";
    case DateOrder::YearMonthDay: return "yyyy mmmm d";
  }
  return "d mmmm yyyy";
}

}  // namespace velantis
