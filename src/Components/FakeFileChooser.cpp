#include "Components/FakeFileChooser.h"

namespace tessary {

void FakeFileChooser::answerPath(std::filesystem::path path)
{
    answers_.push_back({ std::move(path) });
}

void FakeFileChooser::answerPaths(std::vector<std::filesystem::path> paths)
{
    answers_.push_back(std::move(paths));
}

void FakeFileChooser::answerCancel()
{
    answers_.emplace_back();
}

std::optional<std::filesystem::path> FakeFileChooser::chooseSaveLocation(const SaveRequest& request)
{
    saveRequests_.push_back(request);
    auto answer = nextAnswer();
    if (answer.empty()) {
        return std::nullopt;
    }
    return answer.front();
}

std::vector<std::filesystem::path> FakeFileChooser::chooseFilesToOpen(const OpenRequest& request)
{
    openRequests_.push_back(request);
    return nextAnswer();
}

std::vector<std::filesystem::path> FakeFileChooser::nextAnswer()
{
    if (answers_.empty()) {
        return {};
    }
    auto answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

} // namespace tessary
