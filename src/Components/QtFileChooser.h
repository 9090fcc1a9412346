#pragma once

#include "Components/FileChooser.h"

#include <QPointer>
#include <QWidget>

namespace tessary {

// The file panels of the desktop through QFileDialog, modal over an optional parent window.
class QtFileChooser final : public FileChooser {
public:
    explicit QtFileChooser(QWidget* parent = nullptr);

    std::optional<std::filesystem::path> chooseSaveLocation(const SaveRequest& request) override;
    std::vector<std::filesystem::path> chooseFilesToOpen(const OpenRequest& request) override;

private:
    QPointer<QWidget> parent_;
};

} // namespace tessary
