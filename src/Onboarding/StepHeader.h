#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace tessary {

class StepSub;
class StepTitle;

// The head of a setup page: a sticker, the title at 30 points and, when given, a subtitle, stacked on the
// leading edge across the full width.
class StepHeader final : public QWidget {
    Q_OBJECT

public:
    static constexpr int stickerBelow = 14;
    static constexpr int titleBelow = 8;
    static constexpr double titleSize = 30;

    StepHeader(
        const QString& sticker, const QString& title, std::optional<QString> sub, QWidget* parent = nullptr);

    StepTitle* title() const { return title_; }
    // None without a subtitle.
    StepSub* sub() const { return sub_; }

private:
    StepTitle* title_;
    StepSub* sub_ = nullptr;
};

} // namespace tessary
