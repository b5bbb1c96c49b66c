#include "cli/Cli.h"

#include <iostream>

#include <unistd.h>

int main(int argc, char* argv[]) {
    return velkaro::RunCli(argc, argv, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
