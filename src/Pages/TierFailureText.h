#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace tessary {

// A download failure in small red bold text: as wide as given, wrapped onto at most two lines (the second
// one elided), with the whole message as its tooltip.
class TierFailureText : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumLines = 2;
    static constexpr int preferredWidth = 170;

    explicit TierFailureText(QString message, QWidget* parent = nullptr);

    const QString& message() const { return message_; }
    // The lines as drawn at a width.
    QStringList linesAt(double width) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString message_;
};

} // namespace tessary
