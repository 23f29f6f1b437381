#pragma once
// No test reaches the machine's printers. A test process prints through the CUPS service that
// tests/printing/private-cups started for it (it names the service in FKT_PRIVATE_CUPS and CUPS_SERVER), or
// through none at all: CUPS_SERVER then names a socket that nothing listens on. ctest sets this for every
// test of a run (tests/CMakeLists.txt); the test programs' own mains set it again for a run by hand.

namespace fkt::test {

// The socket that nothing listens on.
const char* NoPrintingService();
// Points the process at the private service, or at none; called first in main, before any thread starts.
void KeepAwayFromTheMachinesPrinters();

}  // namespace fkt::test
