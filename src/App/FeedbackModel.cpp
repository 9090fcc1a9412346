#include "App/FeedbackModel.h"

namespace tessary {

FeedbackModel::FeedbackModel(std::uint64_t successDelayNanos, QObject* parent)
    : QObject(parent)
    , successDelayNanos_(successDelayNanos)
{
}

void FeedbackModel::setKindIndex(int kindIndex)
{
    kindIndex_ = kindIndex;
    Q_EMIT kindIndexChanged();
}

} // namespace tessary
