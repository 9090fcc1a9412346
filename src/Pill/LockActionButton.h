#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace tessary {

// The round button of the recording pill: green with a check mark to finish, red with a cross to cancel.
struct LockActionButton {
    bool finish = false;
    QString cancelLabel;
    // A look-alike for demonstrations: no click, no hover, no tooltip.
    bool presentationOnly = false;

    static constexpr const char* finishLabel = "Finish and paste";

    QString label() const { return finish ? QString::fromUtf8(finishLabel) : cancelLabel; }
    bool takesClicks() const { return !presentationOnly; }
    // The help text under the pointer: the label, none for a look-alike.
    QString tooltip() const { return presentationOnly ? QString() : label(); }
    void paint(QPainter& painter, const QRectF& rect, double hover, bool reduceMotion) const;
};

} // namespace tessary
