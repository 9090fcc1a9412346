#pragma once

#include "Platform/Clipboard/Clipboard.h"
#include "Platform/Clipboard/ClipboardRequestor.h"

#include <functional>
#include <optional>

namespace tessary::platform {

// An in-memory clipboard for tests. Other applications are played by the test: copyFromOtherApplication()
// replaces the content, requestText() reads it the way a pasting application would.
class FakeClipboard final : public Clipboard {
public:
    std::int64_t changeCount() override { return changeCount_; }
    ClipboardSnapshot snapshot() override;
    std::int64_t clear() override;
    bool write(ClipboardItem item) override;
    std::optional<std::string> text() override;
    std::optional<std::string> data(const std::string& type) override;

    // Another application takes the clipboard with this content.
    void copyFromOtherApplication(ClipboardSnapshot content);
    // Another process asks for the plain text, as a paste does; none when there is no text.
    std::optional<std::string> requestText(const ClipboardRequestor& requestor);
    bool namesRequestors() const override { return namingRequestors; }
    // Whether reads name their requestor, as on X11; false plays a Wayland compositor's clipboard, which
    // hands the application every other process's request unnamed.
    bool namingRequestors = true;

    // Runs after every successful write, as a clipboard manager that reads each new content at once.
    std::function<void()> afterWrite;

    // Makes the next `count` writes fail.
    void failNextWrites(int count) { failingWrites_ = count; }

    // The requestor the application's own reads are attributed to.
    static constexpr ClipboardRequestor ownRequestor { 1, 1 };

    int writeCount() const { return writeCount_; }
    bool holdsOwnItem() const { return ownItem_.has_value(); }

private:
    std::int64_t changeCount_ = 0;
    std::optional<ClipboardItem> ownItem_;
    ClipboardSnapshot foreign_;
    int failingWrites_ = 0;
    int writeCount_ = 0;
};

} // namespace tessary::platform
