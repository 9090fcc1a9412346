#include "Gallery/PillGalleryStage.h"

#include <QCoreApplication>
#include <QPainter>

namespace tessary {

PillGalleryStage::PillGalleryStage(bool reduceMotion)
    : files_(keys_, std::vector { std::filesystem::path(folder_.path().toStdString()) })
    , state_(settings_, clock_, pasteboard_, files_, std::filesystem::path(folder_.path().toStdString()))
{
    appearance_.setReduceMotion(reduceMotion);
    pill_ = std::make_unique<PillController>(PillController::Services { clock_, cues_, pasteboard_,
                                                 announcer_, onboarding_, settings_, BuildInfo {} },
        &level_);
    EngineActions engine;
    engine.hasTextSelection = [] { return true; };
    engine.polishSelection = [] { return true; };
    pill_->setEngine(std::move(engine));
    view_ = std::make_unique<PillView>(*pill_, pill_->audio(), appearance_, ticker_);
    view_->resize(400, 400);
}

PillGalleryStage::~PillGalleryStage()
{
    view_.reset();
    pill_.reset();
    settle();
}

void PillGalleryStage::settle()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void PillGalleryStage::advance(std::chrono::milliseconds duration)
{
    settle();
    clock_.advance(duration);
    settle();
}

void PillGalleryStage::paint(QPainter& painter)
{
    settle();
    view_->render(&painter, {}, {}, QWidget::DrawChildren);
}

} // namespace tessary
