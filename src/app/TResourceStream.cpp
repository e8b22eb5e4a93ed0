#include "app/TResourceStream.h"

#include "startup/services/Console.h"
#include "terminal/Terminal.h"

#include <cstdlib>
#include <ostream>

void TResourceStream::Error(std::int16_t code, std::int16_t info) {
    // The interface may be up when a dialog is loaded: give the terminal back first so that the
    // report is a plain line on the shell's screen.
    term::RestoreTerminalNow();
    ConsoleOut() << "Error in stream: Code = " << code << " Info = " << info << std::endl;
    std::exit(1);
}
