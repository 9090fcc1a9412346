#pragma once

#include "Components/KitContainer.h"

#include <QString>

#include <vector>

class QLabel;

namespace tessary {

class KitText;

// A key row of the Dictation page in the look of a settings row: the label over a sub line that changes
// with the capture (a refusal, a fallback notice or the help line, which may set key names in bold), the
// controls at the trailing end, and a divider along the bottom edge.
class DictationKeyRow : public KitContainer {
    Q_OBJECT

public:
    static constexpr double dividerHeight = 1.5;

    DictationKeyRow(std::vector<QWidget*> controls, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    // Plain text.
    void setSub(const QString& sub);
    // Text with the given pieces set in bold; pieces alternate plain, bold, plain, ...
    void setSubPieces(const std::vector<QString>& pieces);
    const KitText& labelText() const { return *label_; }
    // The sub line as a reader sees it, without markup.
    QString subText() const;

protected:
    void paintBackground(QPainter& painter) override;

private:
    KitText* label_;
    QLabel* sub_;
};

} // namespace tessary
