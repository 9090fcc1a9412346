#pragma once

#include "Onboarding/OnboardingTestFixture.h"
#include "Theme/FrameTicker.h"

#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace tessary::testing {

// A flow model with a frame ticker and a shown, active window of the page's size to hold a page or piece.
class LaunchPageFixture : public OnboardingModelFixture {
protected:
    using OnboardingModelFixture::OnboardingModelFixture;

    void TearDown() override
    {
        window.reset();
        OnboardingModelFixture::TearDown();
    }

    // Takes the widget, puts it in a new window and shows it.
    template <typename Widget> Widget* host(Widget* widget)
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        widget->setParent(window.get());
        layout->addWidget(widget);
        window->resize(528, 552);
        window->show();
        window->activateWindow();
        drainMainLoop();
        return widget;
    }

    FrameTicker ticker { clock };
    std::unique_ptr<QWidget> window;
};

} // namespace tessary::testing
