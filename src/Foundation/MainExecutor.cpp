#include "Foundation/MainExecutor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <mutex>

// Qt's posted-event queue orders a job's posting before its run with a lock inside Qt, which ThreadSanitizer
// does not see (Qt is not instrumented). The job hand-off tells it so, or every job posted from another
// thread and run on the main thread could be reported as a race between the two.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#define TESSARY_HANDOFF_RELEASE(address) __tsan_release(address)
#define TESSARY_HANDOFF_ACQUIRE(address) __tsan_acquire(address)
#else
#define TESSARY_HANDOFF_RELEASE(address) static_cast<void>(address)
#define TESSARY_HANDOFF_ACQUIRE(address) static_cast<void>(address)
#endif

namespace tessary::detail {

namespace {

const QEvent::Type jobEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

// True while the main thread destroys jobs that never ran (the application object is going away).
thread_local bool discardingJobs = false;

class JobEvent final : public QEvent {
public:
    explicit JobEvent(std::unique_ptr<MainJob> job)
        : QEvent(jobEventType)
        , job_(std::move(job))
    {
    }
    // A job that never ran is destroyed at shutdown while Qt holds its posted-event lock; what its
    // destruction would post (an awaitable's clean-up) is destroyed at once instead of being posted.
    ~JobEvent() override
    {
        TESSARY_HANDOFF_ACQUIRE(this);
        bool outer = !discardingJobs;
        discardingJobs = true;
        job_.reset();
        discardingJobs = !outer;
    }
    void run()
    {
        TESSARY_HANDOFF_ACQUIRE(this);
        job_->run();
        job_.reset();
    }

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
    if (discardingJobs) {
        job.reset();
        return;
    }
    auto* event = new JobEvent(std::move(job));
    TESSARY_HANDOFF_RELEASE(event);
    QCoreApplication::postEvent(receiver(), event);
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
