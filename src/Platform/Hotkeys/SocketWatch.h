#pragma once

#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace tessary::platform {

// Calls a function on the main thread whenever a socket has data to read. Going away stops the calls at
// once and frees the notifier from the event loop, so it may go from inside its own call.
class SocketWatch {
public:
    SocketWatch(int descriptor, std::function<void()> onReadable)
        : notifier_(new QSocketNotifier(descriptor, QSocketNotifier::Read))
    {
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, std::move(onReadable));
    }

    void stop() { notifier_->setEnabled(false); }

private:
    struct Release {
        void operator()(QSocketNotifier* notifier) const
        {
            notifier->setEnabled(false);
            notifier->disconnect();
            notifier->deleteLater();
        }
    };

    std::unique_ptr<QSocketNotifier, Release> notifier_;
};

} // namespace tessary::platform
