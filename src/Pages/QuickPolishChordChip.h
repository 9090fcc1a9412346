#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>
#include <vector>

class QMenu;

namespace tessary {

// The Quick Polish card's chord menu: a small outlined chip showing the chosen chord and a down chevron,
// opening a menu of the chords in their fixed order. Choosing one calls `onChoose` with its index; the
// chip shows what the owner sets, not what was chosen.
class QuickPolishChordChip : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr double chevronSide = 9;

    QuickPolishChordChip(QString label, std::vector<QString> entries, std::function<void(int)> onChoose,
        QWidget* parent = nullptr);

    void setLabel(QString label);
    const QString& label() const { return label_; }
    QMenu& menu() const { return *menu_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void open();

    QString label_;
    QMenu* menu_;
};

} // namespace tessary
