#pragma once

// Texts of the run's output: the locale the host's international settings give, and the small
// date helpers the output steps share. Number and date formatting itself is host/text/vb_text.h.

#include <string>

#include "host/locale/locale.h"
#include "host/text/vb_text.h"

namespace velantis {

class Application;

// The locale of texts for people: the host's decimal separator and date separator; month and
// day names in Greek when `greek_names` is set (Greek results), else English.
Locale OutputLocale(const Application& app, bool greek_names = false);

// The add-in's version number formatted "0.00" (4.37).
std::string AddinVersionText(const Locale& locale);

int YearOfDate(double date);
// A date and time from its parts (each carried over like DateSerial + TimeSerial).
double DateTimeFromParts(int year, int month, int day, int hour, int minute, int second);

}  // namespace velantis
