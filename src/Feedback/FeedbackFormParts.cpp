#include "Feedback/FeedbackFormParts.h"

#include "App/FeedbackModel.h"
#include "Components/Binding.h"
#include "Components/KitText.h"
#include "Components/SegControl.h"
#include "Components/WMTextField.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace tessary::FeedbackFormParts {

SegControl* kindSwitch(FrameTicker& ticker, FeedbackModel& model)
{
    return new SegControl(ticker, { QStringLiteral("Feedback"), QStringLiteral("Bug report") },
        Binding<int>::of(&model, &FeedbackModel::kindIndex, &FeedbackModel::setKindIndex,
            &FeedbackModel::kindIndexChanged));
}

KitText* emailLabel()
{
    return new KitText(QStringLiteral("Reply email \u2014 optional, only so we can reply"),
        Typography::font(Typography::Family::inter, 11.5, 600, 0.2), Theme::muted());
}

WMTextField* emailField(FrameTicker& ticker, FeedbackModel& model)
{
    auto* field = new WMTextField(ticker, QString::fromUtf8(emailPlaceholder),
        Binding<QString> { [&model] { return QString::fromStdString(model.email()); },
            [&model](QString email) { model.setEmail(email.toStdString()); },
            [&model](QObject* context, std::function<void()> changed) {
                return QObject::connect(&model, &FeedbackModel::emailChanged, context, std::move(changed));
            } },
        [] {});
    field->editor().setAccessibleName(QStringLiteral("Reply email, optional"));
    field->setAccessibleName(QStringLiteral("Reply email, optional"));
    return field;
}

QWidget* gap(int height)
{
    auto* spacer = new QWidget;
    spacer->setFixedHeight(height);
    return spacer;
}

QHBoxLayout* sendRow(QWidget* status, QWidget* send)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(static_cast<int>(Theme::s8));
    row->addWidget(status, 1, Qt::AlignVCenter);
    row->addSpacing(static_cast<int>(Theme::s8));
    row->addWidget(send, 0, Qt::AlignVCenter);
    return row;
}

} // namespace tessary::FeedbackFormParts
