#include "Platform/Compositor/Compositor.h"

#include "Platform/Compositor/XcbCompositor.h"

namespace tessary::platform {

namespace {

// Where there is no X display to ask, no compositor is assumed: windows then cut their own shape.
class AbsentCompositor final : public Compositor {
public:
    using Compositor::Compositor;
    bool isActive() const override { return false; }
};

} // namespace

Compositor::~Compositor() = default;

std::unique_ptr<Compositor> Compositor::forDesktop(QObject* parent)
{
    if (auto compositor = XcbCompositor::open(parent)) {
        return compositor;
    }
    return std::make_unique<AbsentCompositor>(parent);
}

} // namespace tessary::platform
