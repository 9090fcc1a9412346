#include "Delivery/LiveModelDownload.h"

#include "Data/JSONUuid.h"
#include "Delivery/JSONByteString.h"
#include "Foundation/MainExecutor.h"
#include "Foundation/PrivateFolder.h"
#include "Foundation/Runtime.h"
#include "Platform/Http/UrlLoadingError.h"

#include <QUuid>
#include <boost/asio/post.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <system_error>
#include <utility>

namespace tessary {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t writeBufferBytes = 1 << 20;

std::string newLiveDownloadName()
{
    return "wm-llm-" + JSONUuid::format(QUuid::createUuid());
}

std::int64_t liveContentLength(const platform::HttpResponseHead& head)
{
    try {
        return std::stoll(head.header("content-length").value_or("-1"));
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace

// One transfer: the partial file, how much of it holds the body, and what identifies the answer.
struct LiveModelDownload::Transfer {
    std::string url;
    fs::path partial;
    std::int64_t written = 0;
    std::int64_t expected = -1;
    int status = 0;
    // "etag" or "lastModified", and its value.
    std::string validatorKind;
    std::string validator;
    std::FILE* file = nullptr;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() { close(); }

    // Closes the partial file; false when what was still buffered could not be written.
    bool close()
    {
        if (file == nullptr) {
            return true;
        }
        bool written = std::fclose(file) == 0;
        file = nullptr;
        return written;
    }

    // The blob a later start continues from; none before a byte of a successful answer has arrived.
    std::optional<std::string> resumeBlob() const
    {
        if (written == 0 || validator.empty() || (status != 200 && status != 206)) {
            return std::nullopt;
        }
        nlohmann::json blob { { "url", url }, { "partialFile", partial.string() }, { "bytes", written } };
        JSONByteString::put(blob, validatorKind, validator);
        return blob.dump();
    }

    // Takes up the blob's partial file; false when the blob is malformed, names a file that is not one of
    // this download's partial files in `folder`, or its file is gone or resized.
    bool resumeFrom(const std::string& blob, const fs::path& folder)
    {
        auto json = nlohmann::json::parse(blob, nullptr, false);
        if (!json.is_object() || !json.contains("url") || !json.contains("partialFile")
            || !json.contains("bytes")) {
            return false;
        }
        try {
            url = json.at("url").get<std::string>();
            partial = json.at("partialFile").get<std::string>();
            written = json.at("bytes").get<std::int64_t>();
            auto etag = JSONByteString::get(json, "etag");
            validatorKind = etag ? "etag" : "lastModified";
            validator = etag ? *etag : JSONByteString::get(json, validatorKind).value_or("");
        } catch (const std::exception&) {
            return false;
        }
        auto name = partial.filename().string();
        if (partial.parent_path() != folder || !name.starts_with("wm-llm-")
            || partial.extension() != ".part") {
            return false;
        }
        std::error_code error;
        auto size = fs::file_size(partial, error);
        return !error && written > 0 && !validator.empty() && std::int64_t(size) == written
            && fs::is_regular_file(fs::symlink_status(partial, error));
    }

    // Opens the partial file for an answer: a 206 appends after what is there, anything else rewrites.
    bool openFor(const platform::HttpResponseHead& head)
    {
        status = int(head.status);
        auto length = liveContentLength(head);
        if (status != 206) {
            written = 0;
        }
        expected = length < 0 ? -1 : written + length;
        if (auto etag = head.header("etag")) {
            validatorKind = "etag";
            validator = *etag;
        } else if (auto modified = head.header("last-modified")) {
            validatorKind = "lastModified";
            validator = *modified;
        } else if (status != 206) {
            validator.clear();
        }
        file = std::fopen(partial.c_str(), status == 206 ? "ab" : "wb");
        if (file == nullptr) {
            return false;
        }
        // The body arrives in pieces of 16 KiB: gathered into large writes, not split into small ones.
        std::setvbuf(file, nullptr, _IOFBF, writeBufferBytes);
        return true;
    }

    bool append(std::string_view data)
    {
        if (std::fwrite(data.data(), 1, data.size(), file) != data.size()) {
            return false;
        }
        written += std::int64_t(data.size());
        return true;
    }
};

ModelDeliveryHandle LiveModelDownload::start(Setup setup)
{
    std::shared_ptr<LiveModelDownload> download(new LiveModelDownload(std::move(setup)));
    {
        std::lock_guard guard(download->lock_);
        download->task_ = spawn(
            Runtime::shared().poolExecutor(), [download]() -> Async<void> { co_await download->run(); });
    }
    std::weak_ptr<LiveModelDownload> weak = download;
    return ModelDeliveryHandle([weak](const ModelDeliveryHandle::Outcome& outcome) {
        if (auto alive = weak.lock()) {
            alive->suspend(outcome);
        } else {
            outcome(ModelDeliverySuspension::suspended());
        }
    });
}

LiveModelDownload::LiveModelDownload(Setup setup)
    : client_(setup.client != nullptr ? *setup.client : platform::HttpClient::shared())
    , request_(std::move(setup.request))
    , resumeData_(std::move(setup.resumeData))
    , event_(std::move(setup.event))
    , archiveFolder_(std::move(setup.archiveFolder))
    , clock_(setup.clock != nullptr ? *setup.clock : SteadyClock::shared())
{
}

Async<void> LiveModelDownload::run()
{
    Transfer state;
    if (resumeData_) {
        if (!state.resumeFrom(*resumeData_, archiveFolder_)) {
            fail(cannotContinueMessage, std::nullopt);
            co_return;
        }
    } else {
        std::error_code error;
        if (!PrivateFolder::create(archiveFolder_, error)) {
            fail(error.message(), std::nullopt);
            co_return;
        }
        state.url = request_.url;
        state.partial = archiveFolder_ / (newLiveDownloadName() + ".part");
    }
    try {
        co_await transfer(state);
    } catch (const platform::UrlLoadingError& error) {
        failTransfer(state, error.what());
        co_return;
    } catch (const CancellationError&) {
        failTransfer(state, platform::UrlLoadingError::sentence(platform::UrlLoadingError::Code::cancelled));
        co_return;
    } catch (const std::exception& error) {
        failTransfer(state, error.what());
        co_return;
    }
    finish(state);
}

Async<void> LiveModelDownload::transfer(Transfer& state)
{
    auto request = request_;
    request.url = state.url;
    if (state.written > 0) {
        request.headers.emplace_back("Range", "bytes=" + std::to_string(state.written) + "-");
        request.headers.emplace_back("If-Range", state.validator);
    }
    bool fileFailed = false;
    platform::HttpClient::Receiver receiver {
        [&](const platform::HttpResponseHead& head) {
            fileFailed = !state.openFor(head);
            return !fileFailed;
        },
        [&](std::string_view data) {
            if (!state.append(data)) {
                fileFailed = true;
                return false;
            }
            postProgress(state.written, state.expected, false);
            return true;
        },
    };
    co_await client_.perform(std::move(request), std::move(receiver));
    if (fileFailed || !state.close()) {
        throw std::system_error(errno, std::generic_category(), "The download could not be written to disk");
    }
    if (state.written > 0) {
        postProgress(state.written, state.expected, true);
    }
}

void LiveModelDownload::suspend(const ModelDeliveryHandle::Outcome& outcome)
{
    std::unique_lock guard(lock_);
    // A stop after a stop answers at once, whether or not the first one's ending was decided yet.
    if (suspensionRequested_) {
        guard.unlock();
        outcome(ModelDeliverySuspension::suspended());
        return;
    }
    if (deliveredTerminalEvent_) {
        guard.unlock();
        outcome(ModelDeliverySuspension::terminalEventPending());
        return;
    }
    if (!task_.isValid()) {
        guard.unlock();
        outcome(ModelDeliverySuspension::suspended());
        return;
    }
    suspensionRequested_ = true;
    pendingOutcome_ = outcome;
    auto task = task_;
    guard.unlock();
    task.cancel();
}

void LiveModelDownload::post(ModelDeliveryEvent event)
{
    // The terminal event keeps the download until its handler ran: a stop asked meanwhile answers that the
    // event is on its way.
    std::shared_ptr<LiveModelDownload> keep;
    if (event.isTerminal()) {
        keep = shared_from_this();
    }
    boost::asio::post(mainExecutor(), [keep, handler = event_, event = std::move(event)] { handler(event); });
}

void LiveModelDownload::postProgress(std::int64_t written, std::int64_t expected, bool whole)
{
    auto now = clock_.now();
    {
        std::lock_guard guard(lock_);
        if (deliveredTerminalEvent_ || suspensionRequested_) {
            return;
        }
        latestProgress_ = { written, expected };
        // A report on its way will carry these bytes.
        if (progressPosted_ || (whole && reportedWritten_ == written)) {
            return;
        }
        if (!whole && lastProgressPost_ && now - *lastProgressPost_ < progressInterval) {
            return;
        }
        progressPosted_ = true;
        lastProgressPost_ = now;
    }
    // Posted before any terminal event, so it runs before it.
    boost::asio::post(mainExecutor(), [self = shared_from_this()] { self->deliverProgress(); });
}

void LiveModelDownload::deliverProgress()
{
    ModelDeliveryEvent::Progress progress;
    {
        std::lock_guard guard(lock_);
        progressPosted_ = false;
        if (suspensionRequested_) {
            return;
        }
        progress = latestProgress_;
        reportedWritten_ = progress.written;
    }
    event_({ progress });
}

bool LiveModelDownload::decideTerminal(std::optional<std::string> resumeData)
{
    ModelDeliveryHandle::Outcome outcome;
    {
        std::lock_guard guard(lock_);
        if (deliveredTerminalEvent_) {
            return false;
        }
        deliveredTerminalEvent_ = true;
        outcome = std::move(pendingOutcome_);
    }
    if (outcome) {
        outcome(ModelDeliverySuspension::suspended(std::move(resumeData)));
    }
    return true;
}

void LiveModelDownload::finish(const Transfer& state)
{
    if (!decideTerminal(std::nullopt)) {
        return;
    }
    auto destination = archiveFolder_ / (newLiveDownloadName() + ".tar.gz");
    std::error_code error;
    fs::rename(state.partial, destination, error);
    if (error) {
        post({ ModelDeliveryEvent::Failed { error.message(), std::nullopt } });
        return;
    }
    post({ ModelDeliveryEvent::Finished { destination, state.status } });
}

void LiveModelDownload::failTransfer(Transfer& state, const std::string& message)
{
    state.close();
    auto resumeData = state.resumeBlob();
    if (!resumeData) {
        // Nothing can continue from the partial file: it goes.
        std::error_code ignored;
        fs::remove(state.partial, ignored);
    }
    fail(message, std::move(resumeData));
}

void LiveModelDownload::fail(const std::string& message, std::optional<std::string> resumeData)
{
    if (decideTerminal(resumeData)) {
        post({ ModelDeliveryEvent::Failed { message, std::move(resumeData) } });
    }
}

} // namespace tessary
