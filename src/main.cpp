#include "shell/startup.h"

int main(int argc, char** argv) {
    return fkt::RunFkt(argc, argv);
}
