#include "Onboarding/TryItBeepGuard.h"

#include <utility>

namespace tessary {

std::optional<std::function<void()>> TryItBeepGuard::token;

void TryItBeepGuard::remove()
{
    if (auto removal = std::exchange(token, std::nullopt); removal && *removal) {
        (*removal)();
    }
}

} // namespace tessary
