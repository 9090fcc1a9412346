#include "Shell/QuitController.h"

#include "Platform/Session/SystemSession.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace tessary {
namespace {

constexpr std::array handledSignals { SIGTERM, SIGINT, SIGHUP };

// The write end of the self-pipe of the controller that handles signals, or -1.
std::atomic<int> signalWriteEnd { -1 };

extern "C" void forwardSignal(int signalNumber)
{
    int savedErrno = errno;
    int descriptor = signalWriteEnd.load();
    if (descriptor >= 0) {
        auto byte = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] auto written = ::write(descriptor, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

QuitController::QuitController(ShouldTerminate shouldTerminate, std::function<void()> quit, QObject* parent)
    : QObject(parent)
    , shouldTerminate_(std::move(shouldTerminate))
    , quit_(quit ? std::move(quit) : [] { QCoreApplication::quit(); })
{
}

QuitController::~QuitController()
{
    *self_ = nullptr;
    if (signalPipe_[0] < 0) {
        return;
    }
    struct sigaction restore = {};
    restore.sa_handler = SIG_DFL;
    for (int signalNumber : handledSignals) {
        ::sigaction(signalNumber, &restore, nullptr);
    }
    signalWriteEnd.store(-1);
    signalNotifier_.reset();
    ::close(signalPipe_[0]);
    ::close(signalPipe_[1]);
}

void QuitController::handleTerminationSignals()
{
    if (signalPipe_[0] >= 0) {
        return;
    }
    if (signalWriteEnd.load() >= 0) {
        throw std::logic_error("quit: another controller handles the termination signals");
    }
    if (::pipe2(signalPipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        signalPipe_[0] = signalPipe_[1] = -1;
        throw std::system_error(errno, std::generic_category(), "quit: no signal pipe");
    }
    signalWriteEnd.store(signalPipe_[1]);
    signalNotifier_ = std::make_unique<QSocketNotifier>(signalPipe_[0], QSocketNotifier::Read);
    connect(signalNotifier_.get(), &QSocketNotifier::activated, this, &QuitController::readSignals);
    struct sigaction action = {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : handledSignals) {
        ::sigaction(signalNumber, &action, nullptr);
    }
}

void QuitController::watchShutdown(platform::SystemSession& session)
{
    std::weak_ptr<QuitController*> self = self_;
    session.addHandler([self](platform::SessionEvent event) {
        auto alive = self.lock();
        if (event == platform::SessionEvent::shutdownRequested && alive && *alive) {
            (*alive)->requestQuit();
        }
    });
}

void QuitController::readSignals()
{
    unsigned char buffer[16];
    bool received = false;
    while (::read(signalPipe_[0], buffer, sizeof buffer) > 0) {
        received = true;
    }
    if (received) {
        requestQuit();
    }
}

void QuitController::requestQuit()
{
    if (shouldTerminate_() == TerminationJoin::Answer::terminateNow) {
        terminate();
    }
}

void QuitController::terminate()
{
    if (quitting_) {
        return;
    }
    quitting_ = true;
    quit_();
}

} // namespace tessary
