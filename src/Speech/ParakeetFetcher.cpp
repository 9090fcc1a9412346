#include "Speech/ParakeetFetcher.h"

#include "Delivery/LLMInstaller.h"
#include "Delivery/TarArchiveCheck.h"
#include "Foundation/ExceptionText.h"
#include "Foundation/Logger.h"
#include "Foundation/PrivateFolder.h"
#include "Foundation/Runtime.h"
#include "Foundation/Task.h"
#include "Platform/Http/UrlLoadingError.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <system_error>

namespace tessary {

namespace {

using FetchError = ParakeetFetcher::FetchError;
using SegmentError = SegmentedArtifactDownload::SegmentError;

const Logger& fetcherLog()
{
    static const Logger logger("wordmere", "dictation");
    return logger;
}

std::string fetchErrorSentence(FetchError::Kind kind, int code)
{
    switch (kind) {
    case FetchError::Kind::badStatus:
        return "Gate returned " + std::to_string(code);
    case FetchError::Kind::tarFailed:
        return "Couldn't unpack the model (tar exited " + std::to_string(code) + ")";
    case FetchError::Kind::checksumMismatch:
        return "Downloaded file failed verification";
    case FetchError::Kind::emptyArchive:
        return "The model archive was empty";
    case FetchError::Kind::unsafeArchive:
        return "The model archive holds an entry that is not allowed";
    }
    return {};
}

std::string lowercase(std::string text)
{
    std::transform(
        text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool retryableStatus(long status)
{
    return status == 429 || (status >= 500 && status <= 599);
}

std::string newStagingName()
{
    std::random_device random;
    return fmt::format(".unpack-parakeet-{:08x}-{:04x}-{:04x}-{:04x}-{:08x}{:04x}", random(),
        random() & 0xffff, random() & 0xffff, random() & 0xffff, random(), random() & 0xffff);
}

// Removes a tree, first making its folders writable so that nothing unpacked can keep it in place.
bool removeTree(const std::filesystem::path& path)
{
    std::error_code error;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path, error))) {
        TarArchiveCheck::normalisePermissions(path);
    }
    std::filesystem::remove_all(path, error);
    return !error;
}

// Removes a file or folder when the scope ends.
struct RemoveOnExit {
    std::filesystem::path path;
    ~RemoveOnExit() { removeTree(path); }
};

std::string previousCopyPrefix(const std::filesystem::path& target)
{
    return ".old-" + target.filename().string() + "-";
}

// Removes the previous copy of a target, logging a failure; a copy left behind is removed at the next
// install.
void removePreviousCopy(const std::filesystem::path& old)
{
    if (!removeTree(old)) {
        fetcherLog().error("parakeet: could not remove the previous model copy {}", old.filename().string());
    }
}

void removeLeftoverCopies(const std::filesystem::path& target)
{
    auto prefix = previousCopyPrefix(target);
    std::error_code error;
    for (std::filesystem::directory_iterator entry(target.parent_path(), error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().filename().string().starts_with(prefix)) {
            removePreviousCopy(entry->path());
        }
    }
}

} // namespace

FetchError::FetchError(Kind kind, int code)
    : std::runtime_error(fetchErrorSentence(kind, code))
    , kind_(kind)
    , code_(code)
{
}

bool ParakeetFetcher::isRetryable(const std::exception_ptr& error)
{
    using Code = platform::UrlLoadingError::Code;
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return false;
    } catch (const FetchError& failure) {
        return failure.kind() == FetchError::Kind::badStatus && retryableStatus(failure.code());
    } catch (const SegmentError& failure) {
        return failure.kind() == SegmentError::Kind::shortRead
            || (failure.kind() == SegmentError::Kind::badStatus && retryableStatus(failure.status()));
    } catch (const platform::UrlLoadingError& failure) {
        switch (failure.code()) {
        case Code::timedOut:
        case Code::networkConnectionLost:
        case Code::cannotConnectToHost:
        case Code::cannotFindHost:
        case Code::dnsLookupFailed:
        case Code::notConnectedToInternet:
        case Code::resourceUnavailable:
        case Code::badServerResponse:
        case Code::dataNotAllowed:
        case Code::internationalRoamingOff:
            return true;
        case Code::cancelled:
        case Code::secureConnectionFailed:
        case Code::other:
            return false;
        }
        return false;
    } catch (...) {
        return true;
    }
}

Async<void> ParakeetFetcher::fetch(RemoteAsset asset, std::string tier, std::filesystem::path into,
    LLMResumeDataStore resumeStore, Progress progress, Services services)
{
    fetcherLog().notice("parakeet: gate fetch begin ({}, {} bytes)", asset.version, asset.bytes);
    auto request = services.gate.modelRequest(tier);
    LLMResumeDataStore::Identity identity { tier, asset.version, lowercase(asset.sha256), asset.key };
    resumeStore.discardMismatches(tier, identity);
    resumeStore.remove(identity);
    auto scope = tier + "-" + identity.filenameComponent();
    services.downloader.discardPartials(tier, scope);

    auto archive = co_await download(request, asset, scope, progress, services);
    RemoveOnExit archiveCleanup { archive.url };
    if (archive.sha256Hex != identity.sha256) {
        resumeStore.remove(identity);
        fetcherLog().error("parakeet: gate tarball sha256 mismatch");
        throw FetchError(FetchError::Kind::checksumMismatch);
    }
    co_await unpack(archive.url, into);
    fetcherLog().notice("parakeet: gate fetch complete \u2192 {}", into.filename().string());
}

Async<SegmentedArtifactDownload::FetchedArchive> ParakeetFetcher::download(const HttpGet::Request& request,
    const RemoteAsset& asset, const std::string& scope, const Progress& progress, const Services& services)
{
    for (int attempt = 1;; ++attempt) {
        std::exception_ptr failure;
        try {
            co_return co_await services.downloader.fetch(
                request, asset.bytes, scope, parallelRequests, partSize, progress);
        } catch (...) {
            failure = std::current_exception();
        }
        bool cancelled = false;
        try {
            std::rethrow_exception(failure);
        } catch (const CancellationError&) {
            cancelled = true;
        } catch (...) {
        }
        if (cancelled || attempt >= attempts || !isRetryable(failure)) {
            fetcherLog().error(
                "parakeet: gate transfer failed after {} attempt(s): {}", attempt, exceptionText(failure));
            std::rethrow_exception(failure);
        }
        fetcherLog().info("parakeet: gate transfer interrupted (attempt {}), resuming: {}", attempt,
            exceptionText(failure));
        co_await services.clock.sleepFor(std::chrono::seconds(attempt));
    }
}

Async<void> ParakeetFetcher::unpack(std::filesystem::path archive, std::filesystem::path target)
{
    auto parent = target.parent_path();
    PrivateFolder::create(parent);
    removeLeftoverCopies(target);
    auto staging = parent / newStagingName();
    std::filesystem::create_directory(staging);
    RemoveOnExit stagingCleanup { staging };
    // tar and the move after it run to their end once started; they do not block the caller's executor.
    auto work = [archive, staging, target] {
        runTar(archive, staging);
        install(staging, target);
    };
    co_await runOn(Runtime::shared().poolExecutor(), std::move(work));
}

void ParakeetFetcher::runTar(const std::filesystem::path& archive, const std::filesystem::path& into)
{
    try {
        LLMInstaller::runTarBlocking(archive, into);
    } catch (const LLMInstaller::InstallError& failure) {
        fetcherLog().error("parakeet: archive not unpacked: {}", failure.what());
        if (failure.kind() == LLMInstaller::InstallError::Case::tarFailed) {
            throw FetchError(FetchError::Kind::tarFailed, failure.tarStatus());
        }
        throw FetchError(FetchError::Kind::unsafeArchive);
    }
}

void ParakeetFetcher::install(const std::filesystem::path& staging, const std::filesystem::path& target)
{
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(staging)) {
        if (!entry.path().filename().string().starts_with('.')) {
            entries.push_back(entry.path());
        }
    }
    if (entries.empty()) {
        throw FetchError(FetchError::Kind::emptyArchive);
    }
    std::error_code error;
    auto source = entries.size() == 1 && std::filesystem::is_directory(entries.front(), error)
        ? entries.front()
        : staging;
    if (std::filesystem::exists(std::filesystem::symlink_status(target))) {
        // The old target steps aside and is removed only once the new content is in place.
        auto old = target.parent_path() / (previousCopyPrefix(target) + newStagingName());
        std::filesystem::rename(target, old);
        try {
            std::filesystem::rename(source, target);
        } catch (...) {
            std::filesystem::rename(old, target);
            throw;
        }
        removePreviousCopy(old);
        return;
    }
    std::filesystem::rename(source, target);
}

} // namespace tessary
