#pragma once

#include "Delivery/ProgressSnapshot.h"
#include "Foundation/Async.h"

namespace tessary {

// What the speech-model download front needs of the recognizer: whether its model is on disk, the warm-up
// that downloads, loads and warms it, and the progress of that preparation.
class SpeechModelProvider {
public:
    virtual ~SpeechModelProvider() = default;

    // The model is on disk for the engine in use; callable on the main thread.
    virtual bool isBundleInstalled() const = 0;
    // Makes the model present, loaded and warm; a cancelled or superseded warm-up throws CancellationError.
    virtual Async<void> warmUp() = 0;
    // The download the user asks for: as warmUp, but a fallback model on disk is first replaced by the
    // served one where the service offers it.
    virtual Async<void> download() { return warmUp(); }
    // Never fails.
    virtual Async<ProgressSnapshot> progressSnapshot() = 0;
    // True when the separate speech worker and its model are in use.
    virtual bool usesWorkerEngine() const = 0;
};

} // namespace tessary
