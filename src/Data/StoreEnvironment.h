#pragma once

#include "Data/JSONFileStore.h"
#include "Data/SaveFailureNotice.h"
#include "Foundation/Clock.h"

#include <filesystem>

namespace tessary {

// What the list stores of one run share: the file store that reads and writes their files, the clock their
// saves wait on, the once-per-run failure notice, and the data folder that holds their default files.
struct StoreEnvironment {
    JSONFileStore& files;
    Clock& clock;
    SaveFailureNotice& saveFailures;
    std::filesystem::path dataFolder;
};

} // namespace tessary
