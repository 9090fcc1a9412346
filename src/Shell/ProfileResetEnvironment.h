#pragma once

#include "Foundation/Paths.h"
#include "Shell/LocalFileRemover.h"
#include "Shell/ResetRelaunch.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessary {

// What the erase commands reach beyond the service graph. The application sets the paste settlement and
// the quit; tests replace the remover and the relaunch's start.
struct ProfileResetEnvironment {
    // Settles the open paste transaction and makes no paste delivery current.
    std::function<void()> settlePaste = [] {};
    // Asks the application to quit through its quit path.
    std::function<void()> requestQuit = [] {};
    // The folder of the stores' files.
    std::filesystem::path dataFolder = Paths::appDataDirectory();
    std::shared_ptr<LocalFileRemover> remover = std::make_shared<LocalFileRemover>();
    std::function<bool(const std::vector<std::string>& arguments)> spawnRelaunch
        = ResetRelaunch::spawnDetached;
};

} // namespace tessary
