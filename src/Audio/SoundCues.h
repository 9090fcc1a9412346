#pragma once

#include "Platform/Sound/CuePlayer.h"
#include "Platform/Sound/CueSound.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace tessary {

class AppState;

// The application's three sound cues: "record-start" when a take starts or sounds are switched on,
// "record-stop" when a take was delivered and "insert-recovery" when a text is offered for copying. One
// object for the process, shared by the pill, the dictation coordinator and the command table; plays only
// while the state's sounds setting is on. Each cue is loaded once and kept; a cue that cannot be loaded is
// tried again at its next play. Main thread only.
class SoundCues {
public:
    static constexpr std::string_view recordStart = "record-start";
    static constexpr std::string_view recordStop = "record-stop";
    static constexpr std::string_view insertRecovery = "insert-recovery";

    SoundCues(platform::CuePlayer& player, const AppState& state);

    // Loads the three cues ahead of use.
    void prepare();
    // Plays one cue by name, from its beginning, when sounds are on.
    void play(std::string_view name);

    // Where a cue's WAV file is embedded.
    static std::string resourcePath(std::string_view name);
    static float volume(std::string_view name);

private:
    platform::CueSound* loaded(std::string_view name);

    platform::CuePlayer& player_;
    const AppState& state_;
    std::map<std::string, std::unique_ptr<platform::CueSound>, std::less<>> cache_;
};

} // namespace tessary
