#include "Foundation/MainExecutor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <mutex>

namespace tessary::detail {

namespace {

const QEvent::Type jobEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class JobEvent final : public QEvent {
public:
    explicit JobEvent(std::unique_ptr<MainJob> job)
        : QEvent(jobEventType)
        , job_(std::move(job))
    {
    }
    void run() { job_->run(); }

private:
    std::unique_ptr<MainJob> job_;
};

class JobReceiver final : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() != jobEventType) {
            return QObject::event(event);
        }
        static_cast<JobEvent*>(event)->run();
        return true;
    }
};

JobReceiver* receiver()
{
    static std::once_flag once;
    static JobReceiver* instance = nullptr;
    std::call_once(once, [] {
        instance = new JobReceiver;
        if (auto* app = QCoreApplication::instance()) {
            instance->moveToThread(app->thread());
        }
    });
    return instance;
}

} // namespace

void postToMainLoop(std::unique_ptr<MainJob> job)
{
    QCoreApplication::postEvent(receiver(), new JobEvent(std::move(job)));
}

bool onMainThread()
{
    auto* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

boost::asio::execution_context& mainContext()
{
    static boost::asio::execution_context context;
    return context;
}

} // namespace tessary::detail
