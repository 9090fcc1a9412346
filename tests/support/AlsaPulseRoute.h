#pragma once

#include <alsa/asoundlib.h>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace tessary::testing {

// Routes ALSA's `default` PCM to one PulseAudio server through the pulse ALSA plugin (libasound2-plugins):
// writes a private ALSA configuration into `folder` and points ALSA_CONFIG_PATH at it while it lives, so
// the ALSA path of a test reaches the test's own sound server and nothing of the machine's.
class AlsaPulseRoute {
public:
    AlsaPulseRoute(const std::filesystem::path& folder, const std::string& pulseServer)
    {
        auto file = folder / "asound.conf";
        std::ofstream config(file);
        config << "pcm_type.pulse { lib \"" << pluginFolder().string()
               << "/libasound_module_pcm_pulse.so\" }\n"
               << "pcm.!default { type pulse server \"" << pulseServer << "\" }\n";
        if (!config.flush()) {
            throw std::runtime_error("could not write the ALSA configuration");
        }
        setenv("ALSA_CONFIG_PATH", file.c_str(), 1);
    }

    ~AlsaPulseRoute() { unsetenv("ALSA_CONFIG_PATH"); }

    AlsaPulseRoute(const AlsaPulseRoute&) = delete;
    AlsaPulseRoute& operator=(const AlsaPulseRoute&) = delete;

private:
    // ALSA's plugins live in alsa-lib/ beside the library itself.
    static std::filesystem::path pluginFolder()
    {
        Dl_info info {};
        if (!dladdr(reinterpret_cast<void*>(&snd_pcm_open), &info) || !info.dli_fname) {
            throw std::runtime_error("cannot locate the ALSA library");
        }
        return std::filesystem::path(info.dli_fname).parent_path() / "alsa-lib";
    }
};

} // namespace tessary::testing
