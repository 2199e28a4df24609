#include "host/locale/numeric_locale.h"

namespace velantis {

namespace {

locale_t ClassicLocale() {
  // Made once and kept for the life of the process (uselocale needs it alive while in use).
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return classic;
}

}  // namespace

void KeepClassicNumbersInProcess() { setlocale(LC_NUMERIC, "C"); }

ClassicNumbersInThisThread::ClassicNumbersInThisThread() {
  if (const locale_t classic = ClassicLocale()) previous_ = uselocale(classic);
}

ClassicNumbersInThisThread::~ClassicNumbersInThisThread() {
  if (previous_ != nullptr) uselocale(previous_);
}

}  // namespace velantis
