#pragma once

#include <QAbstractButton>

namespace tessary {

// The models page's small capsule button for Pause, Resume and Cancel: the title in ink on a card-coloured
// capsule with an ink outline, announced as the title followed by " download".
class ModelsDownloadControl : public QAbstractButton {
    Q_OBJECT

public:
    explicit ModelsDownloadControl(const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessary
