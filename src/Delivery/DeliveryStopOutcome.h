#pragma once

#include "Delivery/ModelDeliveryHandle.h"

#include <memory>
#include <mutex>
#include <optional>

namespace tessary {

// For tests: the outcome of one stop of a delivery, set from whatever thread the delivery answers on.
struct DeliveryStopOutcome {
    std::mutex mutex;
    std::optional<ModelDeliverySuspension> value;

    static ModelDeliveryHandle::Outcome into(std::shared_ptr<DeliveryStopOutcome> self)
    {
        return [self](ModelDeliverySuspension suspension) {
            std::lock_guard lock(self->mutex);
            self->value = std::move(suspension);
        };
    }
    std::optional<ModelDeliverySuspension> get()
    {
        std::lock_guard lock(mutex);
        return value;
    }
};

} // namespace tessary
