#pragma once
// An invariant of a fuzz target: on failure, says which and aborts, so that
// libFuzzer keeps the input and the replay test fails. Unlike assert(), it
// stays on in release builds.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition);                     \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)
