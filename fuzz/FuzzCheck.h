#pragma once

#include <cstdio>
#include <cstdlib>

// A property that every input must keep. When it fails, the harness ends as a crash, so that
// libFuzzer keeps the input that broke it and a run reports it like any other fault.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition);                      \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)
