#include "cli/Cli.h"
#include "cli/CliPictures.h"

#include <iostream>
#include <memory>

#include <unistd.h>

int main(int argc, char* argv[]) {
    std::unique_ptr<velkaro::Pictures> pictures;
    return velkaro::RunCli(
        argc, argv, std::cout, std::cerr,
        [&]() -> velkaro::Pictures& {
            pictures = velkaro::MakeCliPictures();
            return *pictures;
        },
        isatty(STDERR_FILENO) == 1);
}
