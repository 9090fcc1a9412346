#pragma once

namespace tessary {

// What the observation of a paste concluded.
enum class DeliveryStatus {
    // A read-back found the text in the target field.
    delivered,
    // The clipboard was put back although the target never read it, or the field stayed unchanged at both
    // late read-backs after a confirmed restore.
    notDelivered,
    // The late read-backs confirm neither way.
    uncertain,
    // The observation was cancelled, or a newer paste (or finishing the pending delivery) replaced it.
    abandoned,
};

} // namespace tessary
