#include "cli/CliPictures.h"

// The one symbol the picture module shows the program that loads it; everything else it holds,
// the core and display libraries included, stays inside it.
extern "C" __attribute__((visibility("default"))) velkaro::Pictures* VelkaroCliPictures() {
    return velkaro::MakeCliPictures().release();
}
