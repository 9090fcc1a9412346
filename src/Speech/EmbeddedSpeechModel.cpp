#include "Speech/EmbeddedSpeechModel.h"

#include "Delivery/ModelPaths.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/Logger.h"
#include "Foundation/PrivateFolder.h"
#include "Platform/Speech/SpeechModelDescriptor.h"
#include "Speech/GGUFParakeetWorker.h"

#include <system_error>

namespace tessary::EmbeddedSpeechModel {

bool place(const BuildInfo& build, const std::filesystem::path& systemRoot)
{
    auto name = build.TSGGUFModelFilename;
    if (name.empty() || std::filesystem::path(name).extension() == ".gguf") {
        return false;
    }
    std::error_code error;
    if (std::filesystem::exists(GGUFParakeetWorker::modelURL(build), error)
        || !platform::SpeechModelDescriptor::isSystemEnglishInstalled(systemRoot)) {
        return false;
    }
    auto folder = ModelPaths::root(build) / GGUFParakeetWorker::modelFolderName;
    try {
        PrivateFolder::create(folder);
        AtomicFile::write(
            folder / name, platform::SpeechModelDescriptor::systemEnglish(systemRoot).serialized());
    } catch (const std::exception& failure) {
        Logger("wordmere", "dictation").error("gguf speech embedded model not placed: {}", failure.what());
        return false;
    }
    return true;
}

} // namespace tessary::EmbeddedSpeechModel
