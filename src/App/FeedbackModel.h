#pragma once

#include <QObject>

#include <cstdint>

namespace tessary {

// The state of one feedback or bug-report form. Lives on the main thread.
class FeedbackModel : public QObject {
    Q_OBJECT

public:
    // successDelayNanos: how long a successful send is shown before the form goes on.
    explicit FeedbackModel(std::uint64_t successDelayNanos, QObject* parent = nullptr);

    // 0 for feedback, 1 for a bug report.
    int kindIndex() const { return kindIndex_; }
    void setKindIndex(int kindIndex);

    std::uint64_t successDelayNanos() const { return successDelayNanos_; }

Q_SIGNALS:
    void kindIndexChanged();

private:
    int kindIndex_ = 0;
    std::uint64_t successDelayNanos_;
};

} // namespace tessary
