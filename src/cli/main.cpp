#include "cli/Cli.h"

#include <iostream>

int main(int argc, char* argv[]) {
    return velkaro::RunCli(argc, argv, std::cout, std::cerr);
}
