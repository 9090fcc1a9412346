#pragma once

#include <QString>
#include <QWidget>

namespace tessary {

class KitText;
class MBadge;
class WMIcon;

// One model row of the models page: the badge, the name, a wrapping descriptor and a one-line status
// shortened in the middle, and under them the trailing control at the right edge; a rule below unless it
// is the card's last row.
class ModelRow : public QWidget {
    Q_OBJECT

public:
    static constexpr double verticalPadding = 16;

    ModelRow(QString initial, const WMIcon* icon, bool active, QString name, QString descriptor,
        QString status, bool isLast, QWidget* trailing, QWidget* parent = nullptr);

    const MBadge& badge() const { return *badge_; }
    const QString& status() const { return status_; }
    void setStatus(QString status);
    // The status as drawn at the current width.
    QString shownStatus() const;
    bool isLast() const { return isLast_; }
    QWidget* trailing() const { return trailing_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MBadge* badge_;
    QString status_;
    QWidget* statusLine_;
    bool isLast_;
    QWidget* trailing_;
};

} // namespace tessary
