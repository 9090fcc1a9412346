#pragma once

#include "Foundation/BuildInfo.h"

#include <functional>

namespace tessary {

class GateClient;
class ModelsPageSources;
class SegmentedArtifactDownload;
class SpeechModelStatus;

// What the models page is built on beyond the application state: the speech model's status, the maker's
// service, the downloader's part files, the language-model download and release sources, and the build
// whose model root it reads.
struct ModelsPageServices {
    SpeechModelStatus& speech;
    const GateClient& gate;
    const SegmentedArtifactDownload& segments;
    ModelsPageSources& sources;
    // Whether the speech model is on disk; it reads the disk, so the page calls it off the main thread.
    std::function<bool()> speechInstalled;
    // The worker engine's speech package is the one in use.
    bool useGGUFPrototype = false;
    BuildInfo build = BuildInfo::compiled();
};

} // namespace tessary
