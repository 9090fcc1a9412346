#pragma once

#include "Data/JSONFileStore.h"
#include "Data/PendingWrites.h"
#include "Data/SaveFailureNotice.h"
#include "Foundation/Clock.h"

#include <filesystem>
#include <memory>

namespace tessary {

// What the list stores of one run share: the file store that reads and writes their files, the clock their
// saves wait on, the once-per-run failure notice, the data folder that holds their default files, and the
// count of their writes in flight (copies of one environment share it).
struct StoreEnvironment {
    JSONFileStore& files;
    Clock& clock;
    SaveFailureNotice& saveFailures;
    std::filesystem::path dataFolder;
    std::shared_ptr<PendingWrites> pendingWrites = std::make_shared<PendingWrites>();
};

} // namespace tessary
