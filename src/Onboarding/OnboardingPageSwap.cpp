#include "Onboarding/OnboardingPageSwap.h"

#include <QVBoxLayout>

namespace tessary {

OnboardingPageSwap::OnboardingPageSwap(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void OnboardingPageSwap::show(int id, QWidget* page)
{
    if (id_ == id && page_ != nullptr) {
        delete page;
        return;
    }
    if (page_ != nullptr) {
        // The swap may come from a click on the old page: it is hidden now and deleted once the event
        // that led here is over. Until then it stays a child, so it never outlives the swap.
        layout()->removeWidget(page_);
        page_->hide();
        page_->deleteLater();
    }
    id_ = id;
    page_ = page;
    layout()->addWidget(page_);
    page_->show();
}

} // namespace tessary
