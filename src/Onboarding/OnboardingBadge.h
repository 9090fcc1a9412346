#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <optional>

namespace tessary {

// A short label on a filled plaque: the "Required" tag of a model row and the "On ✓" mark of a granted
// permission. Optionally outlined and standing on a hard shadow, which it draws inside its own size.
class OnboardingBadge final : public QWidget {
    Q_OBJECT

public:
    struct Look {
        QFont font;
        QColor text;
        QColor fill;
        int padH = 0;
        int padV = 0;
        // None: a capsule.
        std::optional<double> radius;
        double outline = 0;
        double shadow = 0;
    };

    // "Required": on the accent colour, radius 6.
    static Look requiredLook();
    // "On ✓": an outlined accent capsule on a 2-pixel shadow.
    static Look grantedLook();

    OnboardingBadge(const QString& text, Look look, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    const Look& look() const { return look_; }
    // The plaque, without the shadow.
    QSize plaqueSize() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    Look look_;
};

} // namespace tessary
