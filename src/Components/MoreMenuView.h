#pragma once

#include "App/MoreMenuRequest.h"
#include "Components/KitContainer.h"
#include "Components/KitDecoration.h"

#include <functional>
#include <vector>

namespace tessary {

class FrameTicker;
class MoreMenuRow;

// The pop-up menu: a card 178 pixels wide holding one row per item; its height follows the rows.
class MoreMenuView : public KitContainer, public KitDecoration {
    Q_OBJECT

public:
    static constexpr int menuWidth = 178;
    static constexpr int padding = 5;
    static constexpr int rowGap = 2;
    static constexpr double shadowOffset = 4;
    static constexpr double radius = 12;

    MoreMenuView(FrameTicker& ticker, MoreMenuRequest request, std::function<void()> dismiss,
        QWidget* parent = nullptr);

    const MoreMenuRequest& request() const { return request_; }
    const std::vector<MoreMenuRow*>& rows() const { return rows_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    void paintDecoration(QPainter& painter) const override;
    QRectF decorationRect() const override;

protected:
    bool paintsOwnBackground() const override { return true; }
    void paintBackground(QPainter& painter) override;
    void paintEvent(QPaintEvent* event) override;

private:
    MoreMenuRequest request_;
    std::vector<MoreMenuRow*> rows_;
};

} // namespace tessary
