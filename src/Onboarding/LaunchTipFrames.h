#pragma once

#include "Onboarding/LaunchTipKeycap.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>
#include <string_view>

namespace tessary {

// The display names of the three keys the tips name.
struct LaunchTipKeyNames {
    QString dictation;
    QString lock;
    QString selection;

    // From the stored settings, in the names of the keys that hold them on this desktop: "fn" is "Right
    // Ctrl", "opt" "Alt", "space" "Space", the selection chord "Left Alt" and so on; a key without a desktop
    // name (F13, a letter) is shown as stored.
    static LaunchTipKeyNames fromStored(
        std::string_view dictation, std::string_view lock, std::string_view selection);
};

// The four demo scripts of the tips page as pure functions of the phase, the seconds into the tip: every
// opacity, offset, scale, pill stage and count a frame shows. The drawing reads them; nothing here keeps
// time.
namespace LaunchTipFrames {

enum class Script { polish, transcribe, recordingLock, historyReplay };

// 0 polish, 1 transcribe, 2 hands-free, any other number the history.
Script script(int tip);

// clamp to 0…1 and the smoothstep polynomial on it.
double clamp01(double x);
double smooth(double x);

struct Transcribe {
    // The file hovers over the drop zone.
    bool hovering = false;
    double dropOpacity = 1;
    // From the chip's place at the centre; positive x to the right, positive y down.
    QPointF chipOffset;
    double chipScale = 1;
    double chipOpacity = 1;
    double cardOpacity = 0;
    std::array<double, 3> paragraphOpacity {};
    // How far below its place each paragraph sits.
    std::array<double, 3> paragraphDrop {};
};

enum class PillStage { rest, recording, locked, processing };

struct RecordingLock {
    LaunchTipKeycap dictationKey;
    LaunchTipKeycap lockKey;
    PillStage stage = PillStage::rest;
    QSizeF pillSize;
    double borderWidth = 1.5;
    float level = 0;
    // Seconds into the processing drawing.
    double processingElapsed = 0;
};

struct Polish {
    bool showsClean = false;
    // Grapheme clusters of the raw text shown selected.
    int highlighted = 0;
    LaunchTipKeycap key;
    double pillOpacity = 0;
    double pillElapsed = 0;
};

struct HistoryReplay {
    int rows = 1;
};

// The phases at which the scripts change what they show.
constexpr double hoverAt = 1.0;
constexpr double processingAt = 5.0;
constexpr double cleanAt = 3.8;
constexpr std::array<double, 2> rowArrivals { 1.6, 3.0 };

Transcribe transcribe(double phase);
RecordingLock recordingLock(double phase, const LaunchTipKeyNames& keys, bool reduceMotion);
// rawClusters: the grapheme clusters of the raw text.
Polish polish(double phase, const LaunchTipKeyNames& keys, int rawClusters, bool reduceMotion);
HistoryReplay historyReplay(double phase);
// The level the recording pill's bars follow.
float level(double phase);

} // namespace LaunchTipFrames

} // namespace tessary
