#include "Pages/TierDownloadStarter.h"

#include "App/AppState.h"
#include "Foundation/Task.h"
#include "Pages/ModelsPageSources.h"

namespace tessary {

TierDownloadStarter::TierDownloadStarter(AppState& state, ModelsPageSources& sources)
    : state_(state)
    , sources_(sources)
{
}

bool TierDownloadStarter::isPreviewOnly(const std::string& tier, Request request) const
{
    return request == Request::update && sources_.previewModelAvailable()
        && !sources_.modelUpdatesAvailable().contains(tier) && !sources_.newModelsAvailable().contains(tier);
}

void TierDownloadStarter::start(const std::string& tier, Request request) const
{
    if (isPreviewOnly(tier, request)) {
        state_.showToast(previewToast);
        return;
    }
    // The state and the sources outlive every page, so the task may outlive the control that started it.
    spawn(mainExecutor(), [&state = state_, &sources = sources_, tier]() -> Async<void> {
        auto refusal = co_await sources.startTierDownload(tier);
        if (refusal) {
            state.showToast(*refusal);
        }
    });
}

} // namespace tessary
