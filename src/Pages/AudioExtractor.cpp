#include "Pages/AudioExtractor.h"

#include "App/AppState.h"
#include "Components/FileChooser.h"
#include "Data/DictationEntry.h"
#include "Data/RecordingLayout.h"
#include "Data/RecordingStamp.h"
#include "Data/StorageID.h"
#include "Foundation/Logger.h"

#include <QUuid>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <system_error>
#include <vector>

namespace tessary {

namespace {

const char* const noAudioToast = "No audio saved for this take";
const char* const saveFailedToast = "Couldn't save the audio";
const char* const savedToast = "Audio saved";

const Logger& extractorLog()
{
    static const Logger log("wordmere", "history");
    return log;
}

void plainFileCopy(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::filesystem::copy_file(from, to);
}

bool hasWavExtension(const std::filesystem::path& file)
{
    auto extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".wav";
}

std::vector<std::filesystem::path> visibleFilesByName(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        auto name = item.path().filename().string();
        if (!name.starts_with(".")) {
            files.push_back(item.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A new name beside the destination, hidden, so a half-written copy never takes the destination's name.
std::filesystem::path temporarySibling(const std::filesystem::path& destination)
{
    auto tag = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    return destination.parent_path() / ("." + destination.filename().string() + "." + tag + ".part");
}

} // namespace

AudioExtractor::AudioExtractor(FileChooser& chooser, std::filesystem::path dataFolder, CopyFile copyFile)
    : chooser_(chooser)
    , dataFolder_(std::move(dataFolder))
    , copyFile_(copyFile ? std::move(copyFile) : CopyFile(plainFileCopy))
{
}

std::optional<std::filesystem::path> AudioExtractor::wavFile(const DictationEntry& entry) const
{
    RecordingLayout layout(dataFolder_);
    RecordingLayout::ensure(layout.recordings);
    RecordingLayout::ensure(layout.audio);
    if (entry.storageID) {
        // A stored id becomes a path only when it cannot name anything outside the audio folder.
        if (!StorageID::isUsable(*entry.storageID)) {
            return std::nullopt;
        }
        auto candidate = layout.wavFile(*entry.storageID);
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate;
        }
        return std::nullopt;
    }
    return nearestStampFile(layout.audio, entry);
}

std::optional<std::filesystem::path> AudioExtractor::nearestStampFile(
    const std::filesystem::path& audioFolder, const DictationEntry& entry) const
{
    std::vector<std::filesystem::path> files;
    try {
        files = visibleFilesByName(audioFolder);
    } catch (const std::filesystem::filesystem_error& error) {
        extractorLog().error("listing the recordings failed: {}", error.what());
        return std::nullopt;
    }
    std::optional<std::filesystem::path> best;
    std::chrono::system_clock::duration bestDistance {};
    for (const auto& file : files) {
        if (!hasWavExtension(file)) {
            continue;
        }
        auto stamp = RecordingStamp::parse(file.stem().string());
        if (!stamp) {
            continue;
        }
        auto distance = std::chrono::abs(entry.date - *stamp);
        if (!best || distance < bestDistance) {
            best = file;
            bestDistance = distance;
        }
    }
    if (best && bestDistance <= matchWindow) {
        return best;
    }
    return std::nullopt;
}

void AudioExtractor::extract(const DictationEntry& entry, AppState& state) const
{
    auto source = wavFile(entry);
    if (!source) {
        state.showToast(noAudioToast);
        return;
    }
    auto destination = chooser_.chooseSaveLocation({ .title = "Extract audio",
        .suggestedName = source->filename().string(),
        .startFolder = dataFolder_,
        .canCreateFolders = true,
        .nameFilters = { "WAV audio (*.wav *.WAV)" } });
    if (!destination) {
        return;
    }
    state.showToast(saveCopy(*source, *destination) ? savedToast : saveFailedToast);
}

bool AudioExtractor::saveCopy(
    const std::filesystem::path& source, const std::filesystem::path& destination) const
{
    // Copy beside the destination first and rename over it only when complete: a failed copy leaves an
    // existing file there as it was, and the source is never touched even when it is the destination.
    auto temporary = temporarySibling(destination);
    try {
        copyFile_(source, temporary);
        std::filesystem::rename(temporary, destination);
        return true;
    } catch (const std::filesystem::filesystem_error& error) {
        extractorLog().error("saving the audio failed: {}", error.what());
    }
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return false;
}

} // namespace tessary
