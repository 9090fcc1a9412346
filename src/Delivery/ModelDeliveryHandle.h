#pragma once

#include "Delivery/ModelDeliverySuspension.h"

#include <functional>

namespace tessary {

// A started delivery, as its receiver stops it. The suspension asks the delivery to stop; the delivery
// calls the outcome callback once, on any thread, when it knows how it stopped.
class ModelDeliveryHandle final {
public:
    using Outcome = std::function<void(ModelDeliverySuspension)>;
    using Suspension = std::function<void(Outcome)>;

    // A handle with nothing to stop: answers suspended without data.
    ModelDeliveryHandle();
    explicit ModelDeliveryHandle(Suspension suspending);
    // Runs the action, then answers suspended without data.
    static ModelDeliveryHandle cancellation(std::function<void()> action);

    void suspend(Outcome outcome) const;
    // Stops the delivery and ignores how.
    void cancel() const;

private:
    Suspension suspension_;
};

} // namespace tessary
