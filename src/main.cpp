#include "backup/command_line.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    // fkt --backup / --restore run without a window.
    if (const auto status = fkt::backup::RunBackupCommand(argc, argv)) return *status;
    return fkt::RunFkt(argc, argv);
}
