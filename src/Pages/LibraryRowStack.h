#pragma once

#include "Components/KitContainer.h"

#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QVBoxLayout;

namespace tessary {

class FrameTicker;
class LibraryRowMotion;

// The row list of the Vocabulary and Replacements pages, keyed by row id: a kept row is updated in place, a
// new one grows in over 0.35 seconds and a removed one fades out over 0.25 seconds before it goes, both on
// the overshooting curve (0.34, 1.56, 0.64, 1). The first placement shows its rows at once.
class LibraryRowStack final : public KitContainer {
    Q_OBJECT

public:
    static constexpr double insertDuration = 0.35;
    static constexpr double removeDuration = 0.25;

    using Make = std::function<QWidget*(std::size_t index)>;
    using Update = std::function<void(QWidget* row, std::size_t index)>;

    explicit LibraryRowStack(FrameTicker& ticker, QWidget* parent = nullptr);
    ~LibraryRowStack() override;

    // Shows one row per id in this order, making the rows it lacks and updating the others.
    void place(const std::vector<QUuid>& ids, const Make& make, const Update& update);

    // The shown row of an id, or none (also while it fades out).
    QWidget* row(const QUuid& id) const;
    // The rows being shown, top to bottom, without those fading out.
    std::vector<QWidget*> rows() const;
    // Whether rows are still fading out.
    bool hasLeavingRows() const { return !leaving_.empty(); }

private:
    void leave(QWidget* row);
    void dropLeft();

    FrameTicker& ticker_;
    QVBoxLayout* layout_;
    bool placed_ = false;
    std::vector<std::pair<QUuid, QWidget*>> shown_;
    std::map<QWidget*, std::unique_ptr<LibraryRowMotion>> motions_;
    std::vector<QWidget*> leaving_;
};

} // namespace tessary
