#include "cli/Cli.h"
#include "cli/PicturesModule.h"

#include <iostream>

#include <unistd.h>

int main(int argc, char* argv[]) {
    velkaro::PicturesModule pictures;
    return velkaro::RunCli(
        argc, argv, std::cout, std::cerr, [&]() -> velkaro::Pictures& { return pictures.Get(); },
        isatty(STDERR_FILENO) == 1);
}
