/*
 * Runs the application as a local object, so its destructor's exit clean-up finishes before the
 * caller gets the exit code.
 */
#include "app/RunInteractive.h"

#include "app/TRecodeApp.h"

int RunInteractive() {
    TRecodeApp app;
    app.Run();
    return 0;
}
