#include "Platform/Sound/FakeCuePlayer.h"

#include <memory>

namespace tessary::platform {

class FakeCueSound final : public CueSound {
public:
    FakeCueSound(FakeCuePlayer& player, std::string path)
        : player_(player)
        , path_(std::move(path))
    {
    }
    ~FakeCueSound() override { player_.playing_.erase(this); }

    bool isLoaded() const override { return player_.undecodable_.count(path_) == 0; }
    bool isPlaying() const override { return player_.playing_.count(this) > 0; }
    void setVolume(float volume) override { volume_ = volume; }
    void stop() override
    {
        if (player_.playing_.erase(this) > 0) {
            ++player_.interruptions_;
        }
    }
    void play() override
    {
        if (!isLoaded()) {
            return;
        }
        player_.playing_.insert(this);
        player_.plays_.push_back({ path_, volume_ });
    }

private:
    FakeCuePlayer& player_;
    std::string path_;
    float volume_ = 1;
};

std::unique_ptr<CueSound> FakeCuePlayer::load(const std::string& path)
{
    loads_.push_back(path);
    if (files_.count(path) == 0) {
        return nullptr;
    }
    return std::make_unique<FakeCueSound>(*this, path);
}

void FakeCuePlayer::setUndecodable(const std::string& path, bool undecodable)
{
    if (undecodable) {
        undecodable_.insert(path);
    } else {
        undecodable_.erase(path);
    }
}

void FakeCuePlayer::finishPlaying()
{
    playing_.clear();
}

} // namespace tessary::platform
