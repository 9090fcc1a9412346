#include "Delivery/ModelDeliveryHandle.h"

namespace tessary {

ModelDeliveryHandle::ModelDeliveryHandle()
    : suspension_([](const Outcome& outcome) { outcome(ModelDeliverySuspension::suspended()); })
{
}

ModelDeliveryHandle::ModelDeliveryHandle(Suspension suspending)
    : suspension_(std::move(suspending))
{
}

ModelDeliveryHandle ModelDeliveryHandle::cancellation(std::function<void()> action)
{
    return ModelDeliveryHandle([action = std::move(action)](const Outcome& outcome) {
        action();
        outcome(ModelDeliverySuspension::suspended());
    });
}

void ModelDeliveryHandle::suspend(Outcome outcome) const
{
    suspension_(std::move(outcome));
}

void ModelDeliveryHandle::cancel() const
{
    suspension_([](const ModelDeliverySuspension&) {});
}

} // namespace tessary
