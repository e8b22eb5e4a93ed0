// The start-up tests run the start-up order without the interface: the interactive mode of
// this test program ends at once.
#include "app/RunInteractive.h"

int RunInteractive() {
    return 0;
}
