#include "Insertion/DeliveryDataProvider.h"

namespace tessary {

DeliveryDataProvider::DeliveryDataProvider(std::string text, std::int32_t targetProcessID, const Clock& clock)
    : text_(std::move(text))
    , targetProcessID_(targetProcessID)
    , clock_(clock)
{
}

std::string DeliveryDataProvider::provide(const platform::ClipboardRequestor& requestor)
{
    if (requestor.processID == targetProcessID_) {
        readAt_ = clock_.now();
    } else if (!requestor.processID && timingUnnamedReads_) {
        unnamedReadAt_ = clock_.now();
    }
    return text_;
}

} // namespace tessary
