#include "cli/Cli.h"
#include "cli/PicturesModule.h"

#include <iostream>

#include <malloc.h>
#include <unistd.h>

int main(int argc, char* argv[]) {
    // A field is analysed well after well with buffers of the same sizes: kept by the heap after
    // one well, they serve the next, where memory fresh from the system would be cleared and
    // mapped in again each time (which costs more than the analysis of a short well). The memory
    // kept stays bounded by the largest well.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    velkaro::PicturesModule pictures;
    return velkaro::RunCli(
        argc, argv, std::cout, std::cerr, [&]() -> velkaro::Pictures& { return pictures.Get(); },
        isatty(STDERR_FILENO) == 1);
}
