#pragma once

#include "Pill/Announcer.h"

#include <QPointer>
#include <QWidget>

#include <string>

namespace tessary {

// Announces through a status element of the pill's panel: each text becomes the element's accessible name,
// and the name change is what a screen reader speaks (Qt has no announcement call of its own). Texts
// announced before the panel exists are not kept. Main thread only.
class PanelAnnouncer final : public Announcer {
public:
    // Gives the panel its status element; once.
    void attach(QWidget& panel);
    void announce(const std::string& text) override;

    // The status element, once attached.
    QWidget* status() const { return status_; }

private:
    QPointer<QWidget> status_;
};

} // namespace tessary
