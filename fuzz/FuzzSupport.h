#pragma once
// What the harnesses share: the stream types the program registers, and a way to stop on a
// broken promise so that the fuzzer keeps the input.

#include "app/THintStatusLine.h"
#include "launch/Associations.h"
#include "tv/RegisterDialogs.h"
#include "tv/RegisterMenus.h"
#include "tv/RegisterObjects.h"
#include "tv/RegisterViews.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

/// Every stream type the program knows when it reads its resources and its configuration.
inline void RegisterProgramTypes() {
    RegisterObjects();
    RegisterViews();
    RegisterMenus();
    RegisterDialogs();
    RegisterHintStatusLine();
    RegisterAssociations();
}

/// Aborts with the promise that did not hold.
inline void Check(bool promise, const char* what) {
    if (promise) return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

} // namespace fuzz
