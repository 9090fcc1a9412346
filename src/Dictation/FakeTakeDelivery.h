#pragma once

#include "Dictation/TakeDelivery.h"
#include "Foundation/AsyncStream.h"

#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

// Scripted delivery for tests: records each insert, throws its failure, and keeps the feedback callbacks
// so a test can call them as the paste inserter would. insert() can report the posted paste first, and
// wait for one value on the gate before it returns. A copy answers the front of its script while one is
// left, else the copied text.
class FakeTakeDelivery final : public TakeDelivery {
public:
    struct Insert {
        std::string text;
        InsertMethod method;
        AppContext context;
    };

    Async<void> insert(std::string text, InsertMethod method, AppContext context) override
    {
        inserts.push_back({ std::move(text), method, std::move(context) });
        if (postsPaste && onDelivered) {
            onDelivered();
        }
        if (gate) {
            auto waiting = *gate;
            co_await waiting.next();
        }
        if (insertFailure) {
            std::rethrow_exception(insertFailure);
        }
        co_return;
    }
    void setOnDelivered(Delivered callback) override { onDelivered = std::move(callback); }
    void setOnDeliveryDoubted(DeliveryDoubted callback) override { onDeliveryDoubted = std::move(callback); }
    Async<std::optional<std::string>> copySelectedText(AppContext) override
    {
        ++copies;
        if (copyFailure) {
            std::rethrow_exception(copyFailure);
        }
        if (!copyScript.empty()) {
            auto answer = std::move(copyScript.front());
            copyScript.pop_front();
            co_return answer;
        }
        co_return copiedText;
    }

    std::exception_ptr insertFailure;
    bool postsPaste = false;
    std::optional<AsyncStream<bool>> gate;
    std::optional<std::string> copiedText;
    std::exception_ptr copyFailure;
    std::deque<std::optional<std::string>> copyScript;

    std::vector<Insert> inserts;
    int copies = 0;
    Delivered onDelivered;
    DeliveryDoubted onDeliveryDoubted;
};

} // namespace tessary
