/*
 * Gives the including code fixed absolute paths as string literals, joinable at compile time.
 */
#pragma once
#define VELANTIS_SOURCE_DIR "/work/main"
#define VELANTIS_BINARY_DIR "/work/main"
#define VELANTIS_ENGINE_LIBRARY "/work/main/lib/libvelantis2.so"
#define VELANTIS_EXECUTABLE "/work/main/bin/velantis"
#define VELANTIS_FAKE_ENGINE_ROOT "/work/main"
