#pragma once

#include "Components/FileChooser.h"

#include <deque>

namespace tessary {

// A file chooser for tests: answers from a queue of prepared answers, in order, and records every request.
// With no answer queued, a panel is cancelled.
class FakeFileChooser final : public FileChooser {
public:
    void answerPath(std::filesystem::path path);
    void answerPaths(std::vector<std::filesystem::path> paths);
    void answerCancel();

    std::optional<std::filesystem::path> chooseSaveLocation(const SaveRequest& request) override;
    std::vector<std::filesystem::path> chooseFilesToOpen(const OpenRequest& request) override;

    const std::vector<SaveRequest>& saveRequests() const { return saveRequests_; }
    const std::vector<OpenRequest>& openRequests() const { return openRequests_; }
    std::size_t pendingAnswers() const { return answers_.size(); }

private:
    std::vector<std::filesystem::path> nextAnswer();

    std::deque<std::vector<std::filesystem::path>> answers_;
    std::vector<SaveRequest> saveRequests_;
    std::vector<OpenRequest> openRequests_;
};

} // namespace tessary
