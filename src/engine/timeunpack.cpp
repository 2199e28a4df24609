/*
 * Exports UnpackTime to callers that pass pointers, narrowing each field to 16 bits; no pointer is
 * tested for null, so all of them must be valid.
 */
#include "packed_time.h"
#include "velantis2.h"

extern "C" VELANTIS2_API void timeunpack(const int32_t* packed, int16_t* year, int16_t* month,
                                         int16_t* day, int16_t* hour, int16_t* minute,
                                         int16_t* second) {
  const velantis::engine::CivilTime t = velantis::engine::UnpackTime(*packed);
  *year = static_cast<int16_t>(t.year);
  *month = static_cast<int16_t>(t.month);
  *day = static_cast<int16_t>(t.day);
  *hour = static_cast<int16_t>(t.hour);
  *minute = static_cast<int16_t>(t.minute);
  *second = static_cast<int16_t>(t.second);
}
