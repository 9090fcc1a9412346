#include "Speech/RunningSpeechModel.h"

#include "Platform/Speech/SpeechModelDescriptor.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace tessary {

namespace {

// A file's size, or the sum of the regular files below a folder; 0 for what cannot be read.
std::int64_t bytesOnDisk(const std::filesystem::path& path)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
        const auto size = std::filesystem::file_size(path, error);
        return error ? 0 : static_cast<std::int64_t>(size);
    }
    std::int64_t total = 0;
    for (std::filesystem::recursive_directory_iterator walk(path, error), end; !error && walk != end;
         walk.increment(error)) {
        if (walk->is_regular_file(error)) {
            const auto size = walk->file_size(error);
            total += error ? 0 : static_cast<std::int64_t>(size);
        }
    }
    return total;
}

std::optional<platform::SpeechModelDescriptor> descriptorAt(const std::filesystem::path& modelFile)
{
    std::ifstream in(modelFile, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        return platform::SpeechModelDescriptor::parse(text, modelFile.parent_path());
    } catch (const platform::SpeechModelDescriptor::InvalidError&) {
        return std::nullopt;
    }
}

} // namespace

RunningSpeechModel RunningSpeechModel::at(const std::filesystem::path& modelFile)
{
    RunningSpeechModel model;
    std::error_code error;
    if (!std::filesystem::is_regular_file(modelFile, error)) {
        return model;
    }
    auto descriptor = descriptorAt(modelFile);
    if (!descriptor) {
        model.bytes = bytesOnDisk(modelFile);
        return model;
    }
    model.name = embeddedName;
    model.embedded = true;
    std::int64_t total = bytesOnDisk(descriptor->acousticModel) + bytesOnDisk(descriptor->dictionary);
    for (const auto& part : { descriptor->languageModel, descriptor->grammar }) {
        total += part ? bytesOnDisk(*part) : 0;
    }
    model.bytes = total;
    return model;
}

} // namespace tessary
