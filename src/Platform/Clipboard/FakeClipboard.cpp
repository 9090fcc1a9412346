#include "Platform/Clipboard/FakeClipboard.h"

#include "Platform/Clipboard/ClipboardTextTypes.h"

namespace tessary::platform {

ClipboardSnapshot FakeClipboard::snapshot()
{
    return ownItem_ ? ownItem_->contentFor(ownRequestor) : foreign_;
}

std::int64_t FakeClipboard::clear()
{
    ownItem_.reset();
    foreign_ = {};
    return ++changeCount_;
}

bool FakeClipboard::write(ClipboardItem item)
{
    ++writeCount_;
    if (failingWrites_ > 0) {
        --failingWrites_;
        return false;
    }
    foreign_ = {};
    ownItem_ = std::move(item);
    ++changeCount_;
    if (afterWrite) {
        afterWrite();
    }
    return true;
}

std::optional<std::string> FakeClipboard::text()
{
    for (auto type : clipboardTextTypes) {
        if (auto found = data(std::string(type))) {
            return found;
        }
    }
    return std::nullopt;
}

std::optional<std::string> FakeClipboard::data(const std::string& type)
{
    for (const auto& representation : snapshot().representations) {
        if (representation.type == type) {
            return representation.data;
        }
    }
    return std::nullopt;
}

void FakeClipboard::copyFromOtherApplication(ClipboardSnapshot content)
{
    ownItem_.reset();
    foreign_ = std::move(content);
    ++changeCount_;
}

std::optional<std::string> FakeClipboard::requestText(const ClipboardRequestor& requestor)
{
    if (ownItem_ && ownItem_->promisesText()) {
        return ownItem_->textProvider()(namingRequestors ? requestor : ClipboardRequestor {});
    }
    for (auto type : clipboardTextTypes) {
        for (const auto& representation : snapshot().representations) {
            if (representation.type == type) {
                return representation.data;
            }
        }
    }
    return std::nullopt;
}

} // namespace tessary::platform
