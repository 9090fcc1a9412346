#include "Platform/Clipboard/ClipboardItem.h"

#include "Platform/Clipboard/ClipboardTextTypes.h"

#include <algorithm>

namespace tessary::platform {

ClipboardItem ClipboardItem::fromSnapshot(const ClipboardSnapshot& snapshot)
{
    ClipboardItem item;
    for (const auto& representation : snapshot.representations) {
        item.add(representation);
    }
    return item;
}

void ClipboardItem::setData(const std::string& type, std::string data)
{
    add({ type, std::move(data), {}, 8 });
}

void ClipboardItem::add(ClipboardRepresentation representation)
{
    auto same = std::find_if(representations_.begin(), representations_.end(),
        [&](const ClipboardRepresentation& existing) { return existing.type == representation.type; });
    if (same != representations_.end()) {
        *same = std::move(representation);
    } else {
        representations_.push_back(std::move(representation));
    }
}

void ClipboardItem::promiseText(TextProvider provider)
{
    textProvider_ = std::move(provider);
}

const ClipboardRepresentation* ClipboardItem::find(const std::string& type) const
{
    auto found = std::find_if(representations_.begin(), representations_.end(),
        [&](const ClipboardRepresentation& representation) { return representation.type == type; });
    return found == representations_.end() ? nullptr : &*found;
}

ClipboardSnapshot ClipboardItem::contentFor(const ClipboardRequestor& requestor) const
{
    ClipboardSnapshot snapshot { representations_ };
    if (textProvider_) {
        const std::string text = textProvider_(requestor);
        for (auto type : clipboardTextTypes) {
            snapshot.representations.push_back({ std::string(type), text, {}, 8 });
        }
    }
    return snapshot;
}

} // namespace tessary::platform
