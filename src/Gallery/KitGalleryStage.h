#pragma once

#include "App/AppState.h"
#include "App/FakeGeneralPasteboard.h"
#include "Data/JSONFileStore.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Platform/Keychain/FakeKeychain.h"
#include "Platform/Keychain/KeychainStore.h"
#include "Theme/FrameTicker.h"

#include <QTemporaryDir>

class QWidget;

namespace tessary {

// What the kit's pictures run on: a clock that the gallery moves by hand so every animation has settled,
// a frame ticker on it, and an application state over in-memory settings and a throw-away data folder.
class KitGalleryStage {
public:
    static KitGalleryStage& shared();

    FrameTicker& ticker() { return ticker_; }
    AppState& state() { return state_; }
    // Lets every animation finish.
    void settle();

    static void hover(QWidget& widget);
    static void press(QWidget& widget);
    // The same once the main loop runs again, after the widget has been laid out; returns the widget.
    template <typename Widget> static Widget* hoveredLater(Widget* widget)
    {
        later(widget, &KitGalleryStage::hover);
        return widget;
    }
    template <typename Widget> static Widget* pressedLater(Widget* widget)
    {
        later(widget, &KitGalleryStage::press);
        return widget;
    }

private:
    KitGalleryStage();
    static void later(QWidget* widget, void (*action)(QWidget&));

    ManualClock clock_;
    FrameTicker ticker_ { clock_ };
    QTemporaryDir folder_;
    MemorySettingsStore settings_;
    platform::FakeKeychain keychain_;
    platform::KeychainStore keys_ { keychain_, settings_ };
    JSONFileStore files_;
    FakeGeneralPasteboard pasteboard_;
    AppState state_;
};

} // namespace tessary
