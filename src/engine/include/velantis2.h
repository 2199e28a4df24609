// C interface of the Velantis computation engine (libvelantis2.so).
// Every argument is passed by reference; arrays are passed as the address of their lowest
// element and laid out column-major (first index fastest).
#ifndef VELANTIS2_H
#define VELANTIS2_H

#include <stdint.h>

#if defined(__GNUC__)
#define VELANTIS2_API __attribute__((visibility("default")))
#else
#define VELANTIS2_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Version of this interface; the add-in refuses an engine of another version. */
VELANTIS2_API int32_t velantis2_interface_version(void);

#ifdef __cplusplus
}
#endif

#endif
