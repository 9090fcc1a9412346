#pragma once

#include "Data/JSONFileStoreError.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace tessary {

// The one notice of a failed save per run: the first failure of any store, counter or ledger shows its
// error's message as the toast, and later failures of the run show nothing.
class SaveFailureNotice {
public:
    using Show = std::function<void(const std::string& text)>;

    explicit SaveFailureNotice(Show show);
    SaveFailureNotice(const SaveFailureNotice&) = delete;
    SaveFailureNotice& operator=(const SaveFailureNotice&) = delete;

    // Callable from any thread; the toast is shown on the main thread.
    void report(const JSONFileStoreError& error);
    bool didReport() const { return shared_->didReport; }

private:
    struct Shared {
        Show show;
        std::atomic<bool> didReport { false };
    };

    std::shared_ptr<Shared> shared_;
};

} // namespace tessary
