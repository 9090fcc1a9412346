#include "Audio/AudioFormatConverter.h"

#include "Audio/StreamingMonoConverter.h"

#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace tessary::AudioFormatConverter {

namespace {

// Two source formats with the same description share one converter per owner.
struct Key {
    std::string owner;
    std::string format;

    bool operator==(const Key&) const = default;
};

struct KeyHash {
    std::size_t operator()(const Key& key) const
    {
        auto hash = std::hash<std::string>();
        return hash(key.owner) * 31 + hash(key.format);
    }
};

// A converter and the lock that serialises every use of it.
struct Entry {
    std::mutex lock;
    std::unique_ptr<StreamingMonoConverter> converter;
};

// The lock guards the dictionary only, never a converter: converters are built and used outside it.
struct Cache {
    std::mutex lock;
    std::unordered_map<Key, std::shared_ptr<Entry>, KeyHash> entries;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

std::shared_ptr<Entry> entry(const platform::AudioFormat& format, const Owner& owner)
{
    Key key { owner.token, format.description() };
    auto& shared = cache();
    {
        std::lock_guard lock(shared.lock);
        if (auto found = shared.entries.find(key); found != shared.entries.end()) {
            return found->second;
        }
    }
    auto converter = StreamingMonoConverter::make(format);
    if (!converter) {
        return nullptr;
    }
    auto built = std::make_shared<Entry>();
    built->converter = std::move(converter);
    std::lock_guard lock(shared.lock);
    // When another thread inserted the same key meanwhile, its entry wins and this one is dropped.
    return shared.entries.try_emplace(std::move(key), std::move(built)).first->second;
}

} // namespace

Owner makeFileLoadOwner()
{
    return Owner { "file-load-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString() };
}

platform::AudioFormat outputFormat()
{
    return platform::AudioFormat { StreamingMonoConverter::outputRate, 1, platform::SampleType::float32,
        false };
}

std::optional<std::vector<float>> convertTo16kMono(const platform::PcmBuffer& buffer, const Owner& owner)
{
    auto found = entry(buffer.format(), owner);
    if (!found) {
        return std::nullopt;
    }
    double capacity
        = std::ceil(StreamingMonoConverter::outputRate / buffer.format().sampleRate * buffer.frameLength());
    if (capacity <= 0 || capacity > double(std::numeric_limits<std::uint32_t>::max())) {
        return std::nullopt;
    }
    std::optional<std::vector<float>> samples;
    {
        std::lock_guard lock(found->lock);
        samples = found->converter->convert(buffer, std::uint32_t(capacity));
    }
    if (!samples || samples->empty()) {
        return std::nullopt;
    }
    return samples;
}

void reset(const Owner& owner)
{
    std::vector<std::shared_ptr<Entry>> owned;
    {
        auto& shared = cache();
        std::lock_guard lock(shared.lock);
        for (const auto& [key, value] : shared.entries) {
            if (key.owner == owner.token) {
                owned.push_back(value);
            }
        }
    }
    for (const auto& ownedEntry : owned) {
        std::lock_guard lock(ownedEntry->lock);
        ownedEntry->converter->reset();
    }
}

void discard(const Owner& owner)
{
    auto& shared = cache();
    std::lock_guard lock(shared.lock);
    std::erase_if(shared.entries, [&](const auto& item) { return item.first.owner == owner.token; });
}

std::size_t cachedConverterCount(const Owner& owner)
{
    auto& shared = cache();
    std::lock_guard lock(shared.lock);
    return std::count_if(shared.entries.begin(), shared.entries.end(),
        [&](const auto& item) { return item.first.owner == owner.token; });
}

} // namespace tessary::AudioFormatConverter
