#pragma once

#include "Platform/Sound/CuePlayer.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tessary::platform {

// Sound cues for tests: every file a test names exists; a file marked undecodable loads as a sound that
// reports isLoaded() false. Keeps a journal of loads and of every play with its volume. A sound "plays"
// from its play() until stop() or finishPlaying().
class FakeCuePlayer final : public CuePlayer {
public:
    struct Play {
        std::string path;
        float volume;
        bool operator==(const Play&) const = default;
    };

    std::unique_ptr<CueSound> load(const std::string& path) override;

    void addFile(const std::string& path) { files_.insert(path); }
    void removeFile(const std::string& path) { files_.erase(path); }
    void setUndecodable(const std::string& path, bool undecodable);

    // Ends every playback, as when the sounds have run out.
    void finishPlaying();

    // Paths in the order load() was asked for them, found or not.
    const std::vector<std::string>& loads() const { return loads_; }
    const std::vector<Play>& plays() const { return plays_; }
    // How often a sound was stopped while it played.
    int interruptions() const { return interruptions_; }

private:
    friend class FakeCueSound;

    std::set<std::string> files_;
    std::set<std::string> undecodable_;
    std::set<const CueSound*> playing_;
    std::vector<std::string> loads_;
    std::vector<Play> plays_;
    int interruptions_ = 0;
};

} // namespace tessary::platform
