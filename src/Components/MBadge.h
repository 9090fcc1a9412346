#pragma once

#include <QString>
#include <QWidget>

namespace tessary {

class WMIcon;

// The square badge at the start of a model row: an icon, or else an initial, on a rounded plaque filled
// yellow while the model is active and pale otherwise, with an ink outline.
class MBadge : public QWidget {
    Q_OBJECT

public:
    MBadge(QString initial, const WMIcon* icon, bool active, QWidget* parent = nullptr);

    const QString& initial() const { return initial_; }
    const WMIcon* icon() const { return icon_; }
    bool isActive() const { return active_; }
    void setActive(bool active);
    // The plaque's fill for the current state.
    const QColor& fillColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString initial_;
    const WMIcon* icon_;
    bool active_;
};

} // namespace tessary
