// Time to read a tops file, and to free what it gave.
//
//   build/bench/velkaro-tops-bench FILE [ROUNDS]
//
// Each round reads FILE with FormationTops::Read (the page cache warm after the first round), as
// every front end reads tops, then frees the result; both are timed apart. Prints each round,
// the medians and the peak resident memory. bench/tops-bench.py makes the tables to read.

#include "field/Tops.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [ROUNDS]\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    using Clock = std::chrono::steady_clock;
    std::vector<double> reads, frees;
    std::size_t zones = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        std::optional<velkaro::FormationTops> tops = velkaro::FormationTops::Read(path);
        const auto read = Clock::now();
        zones = 0;
        for (const velkaro::TopsWell& well : tops->Wells()) {
            zones += well.Zones.size();
        }
        const auto freeing = Clock::now();
        tops.reset();
        const auto end = Clock::now();
        reads.push_back(Seconds(read - start));
        frees.push_back(Seconds(end - freeing));
        std::printf("round %d: read %.3f s, freed %.3f s\n", round + 1, reads.back(),
                    frees.back());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s: %zu zones\n", path.c_str(), zones);
    std::printf("median: read %.3f s, freed %.3f s (goal: read within 1 s at 1,000,000 zones)\n",
                Median(reads), Median(frees));
    std::printf("peak resident memory: %.0f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
