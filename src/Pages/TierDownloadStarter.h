#pragma once

#include <string>

namespace tessary {

class AppState;
class ModelsPageSources;

// The one road by which the models page starts or resumes a tier's download: through the update
// controller, with its refusal shown as a toast. In a review build that previews a model update, an update
// of a tier that only the preview marks as updatable shows the preview toast instead; a download, resume or
// retry goes ahead as in any build.
class TierDownloadStarter {
public:
    enum class Request { download, update };

    static constexpr const char* previewToast = "Preview only \u2014 no new model will be downloaded.";

    TierDownloadStarter(AppState& state, ModelsPageSources& sources);

    // Returns at once; the request goes on in a main-thread task.
    void start(const std::string& tier, Request request) const;

private:
    bool isPreviewOnly(const std::string& tier, Request request) const;

    AppState& state_;
    ModelsPageSources& sources_;
};

} // namespace tessary
