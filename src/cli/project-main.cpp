#include "cli/Project.h"
#include "welllog/FileText.h"

#include <csignal>
#include <iostream>

int main(int argc, char* argv[]) {
    // Ended by Ctrl+C or a batch system's SIGTERM, a run leaves no half-written volume behind;
    // a file size limit makes a write fail with its message, as a full disk does.
    velkaro::RemoveTemporaryFilesOnSignals();
    signal(SIGXFSZ, SIG_IGN);
    return velkaro::RunProject(argc, argv, std::cout, std::cerr);
}
