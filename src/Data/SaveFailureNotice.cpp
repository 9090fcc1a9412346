#include "Data/SaveFailureNotice.h"

#include "Foundation/Task.h"

namespace tessary {

SaveFailureNotice::SaveFailureNotice(Show show)
    : shared_(std::make_shared<Shared>())
{
    shared_->show = std::move(show);
}

void SaveFailureNotice::report(const JSONFileStoreError& error)
{
    if (shared_->didReport.exchange(true)) {
        return;
    }
    spawn(mainExecutor(), [weak = std::weak_ptr<Shared>(shared_), text = error.message()] {
        if (auto shared = weak.lock()) {
            shared->show(text);
        }
    });
}

} // namespace tessary
