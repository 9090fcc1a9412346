#pragma once

#include "Components/KitContainer.h"
#include "Components/KitDecoration.h"
#include "Pages/TranscriptExportFormat.h"

#include <functional>
#include <vector>

namespace tessary {

class ExportMenuItem;

// The export formats as a small menu card: one item per option, in the order given, 3 apart inside 6 of
// padding, on a card with an ink outline and a hard ink shadow. It takes the width it is given.
class ExportMenu final : public KitContainer, public KitDecoration {
    Q_OBJECT

public:
    static constexpr double radius = 12;
    static constexpr double shadowOffset = 4;

    ExportMenu(std::function<void(TranscriptExportFormat)> onPick,
        std::vector<TranscriptExportFormat> options, QWidget* parent = nullptr);

    const std::vector<ExportMenuItem*>& items() const { return items_; }
    // The item labelled `label`, or none.
    ExportMenuItem* item(const QString& label) const;

    void paintDecoration(QPainter& painter) const override;
    QRectF decorationRect() const override;

protected:
    bool paintsOwnBackground() const override { return true; }
    void paintBackground(QPainter& painter) override;

private:
    std::vector<ExportMenuItem*> items_;
};

} // namespace tessary
