#include "support/private_printing.h"

#include <cstdlib>

namespace fkt::test {

const char* NoPrintingService() {
    return FKT_NO_PRINTING_SERVICE;
}

void KeepAwayFromTheMachinesPrinters() {
    if (std::getenv("FKT_PRIVATE_CUPS")) return;  // private-cups set CUPS_SERVER to its own service
    ::setenv("CUPS_SERVER", NoPrintingService(), 1);
    // A destination named by the environment would be looked for on that service too; there is none.
    ::unsetenv("PRINTER");
    ::unsetenv("LPDEST");
}

}  // namespace fkt::test
