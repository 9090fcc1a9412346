#include "Shell/RetryAudio.h"

#include "Data/RecordingStore.h"
#include "Data/StorageID.h"
#include "Delivery/ModelPaths.h"

namespace tessary {

std::optional<std::filesystem::path> RetryAudio::savedWAV(const DictationEntry& entry)
{
    if (!entry.storageID || !StorageID::isUsable(*entry.storageID)) {
        return std::nullopt;
    }
    auto recordings = RecordingStore::ensure(ModelPaths::appSupport() / "recordings");
    auto file = RecordingStore::ensure(recordings / "audio") / (*entry.storageID + ".wav");
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        return std::nullopt;
    }
    return file;
}

} // namespace tessary
