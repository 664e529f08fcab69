#pragma once
// A property of the reader under the fuzzer: when it fails, the run ends with the
// property named, and libFuzzer keeps the input that broke it.

#include <cstdio>
#include <cstdlib>

inline void check(bool holds, const char *property = "")
{
    if (!holds) {
        std::fprintf(stderr, "property failed: %s\n", property);
        std::abort();
    }
}
