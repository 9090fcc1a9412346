#pragma once

#include "App/FeedbackModel.h"
#include "Foundation/AsyncStream.h"
#include "support/MainLoop.h"

#include <optional>
#include <string>
#include <vector>

namespace tessary::testing {

// A feedback sender for tests: it records each report and holds it until the test answers, in order.
class FeedbackTestSender {
public:
    FeedbackTestSender() = default;
    FeedbackTestSender(const FeedbackTestSender&) = delete;
    FeedbackTestSender& operator=(const FeedbackTestSender&) = delete;
    // Reports still held fail, so no send outlives the test.
    ~FeedbackTestSender()
    {
        answers_.finish();
        drainMainLoop();
    }

    struct Report {
        std::string kind;
        std::string message;
        std::optional<std::string> email;
        bool operator==(const Report&) const = default;
    };

    FeedbackModel::Sender sender()
    {
        return
            [this](std::string kind, std::string message, std::optional<std::string> email) -> Async<bool> {
                reports.push_back({ std::move(kind), std::move(message), std::move(email) });
                auto answer = co_await answers_.next();
                co_return answer.value_or(false);
            };
    }

    // Answers the oldest report still waiting, once it has arrived.
    void answer(bool accepted)
    {
        answers_.send(accepted);
        drainMainLoop();
    }

    std::vector<Report> reports;

private:
    AsyncStream<bool> answers_;
};

} // namespace tessary::testing
