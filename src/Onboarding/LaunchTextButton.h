#pragma once

#include <QAbstractButton>
#include <QFont>

namespace tessary {

// A plain text button of a download row ("Pause", "Cancel"), or, filled, the yellow "Resume" and "Retry".
class LaunchTextButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int filledPadH = 8;
    static constexpr int filledPadV = 5;
    static constexpr double filledRadius = 8;

    LaunchTextButton(const QString& title, bool filled, QWidget* parent = nullptr);

    bool isFilled() const { return filled_; }
    static QFont labelFont();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool filled_;
};

} // namespace tessary
