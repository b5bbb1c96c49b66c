#include "cli/Cli.h"
#include "cli/DescriptorOutput.h"
#include "welllog/FileText.h"
#include "cli/PicturesModule.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <ostream>

#include <malloc.h>
#include <unistd.h>

int main(int argc, char* argv[]) {
    // A field is analysed well after well with buffers of the same sizes: kept by the heap after
    // one well, they serve the next, where memory fresh from the system would be cleared and
    // mapped in again each time (which costs more than the analysis of a short well). The memory
    // kept stays bounded by the largest well.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    // Ended by Ctrl+C, a batch system's SIGTERM or a closed session, a run leaves no temporary
    // file behind; a file size limit makes a write fail with its message, not end the run.
    velkaro::RemoveTemporaryFilesOnSignals();
    signal(SIGXFSZ, SIG_IGN);
    velkaro::PicturesModule pictures;
    // The results go out a row at a time and every write is checked: scripts that join the
    // outputs of many runs trust the exit status.
    velkaro::DescriptorOutput results(STDOUT_FILENO);
    std::ostream out(&results);
    int status = velkaro::RunCli(
        argc, argv, out, std::cerr, [&]() -> velkaro::Pictures& { return pictures.Get(); },
        isatty(STDERR_FILENO) == 1);
    // A file system may report a failed write only when the file is closed (NFS does).
    if (close(STDOUT_FILENO) != 0 && errno != EBADF && status == 0) {
        std::cerr << "velkaro-cli: Cannot write the results to standard output: "
                  << std::strerror(errno) << ".\n";
        status = 1;
    }
    return status;
}
