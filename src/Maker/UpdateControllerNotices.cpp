#include "Data/JSONFileStore.h"
#include "Foundation/Clock.h"
#include "Foundation/Logger.h"
#include "Foundation/SettingsStore.h"
#include "Maker/UpdateController.h"
#include "Platform/Notifications/NotificationCenter.h"

#include <algorithm>

namespace tessary {

namespace {

const Logger& noticesLog()
{
    static const Logger log("wordmere", "notices");
    return log;
}

std::optional<NoticeFeed> decodedFeed(std::string_view json)
{
    try {
        return NoticeFeed::decode(json);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

} // namespace

UpdateController::IDs UpdateController::readNoticeIDs() const
{
    auto stored = services_->defaults.stringArray(readNoticeIDsKey).value_or(std::vector<std::string> {});
    return IDs(stored.begin(), stored.end());
}

void UpdateController::setNotices(std::vector<Notice> notices, IDs unread)
{
    notices_ = std::move(notices);
    Q_EMIT noticesChanged();
    unreadNoticeIDs_ = std::move(unread);
    Q_EMIT unreadNoticeIDsChanged();
}

void UpdateController::loadCachedNotices()
{
    auto cached = services_->files.load<NoticeFeed>(services_->noticesCache);
    if (!cached) {
        return;
    }
    hasSeenNoticeFeed_ = true;
    auto now = services_->clock.wallNow();
    std::vector<Notice> live;
    std::copy_if(cached->notices.begin(), cached->notices.end(), std::back_inserter(live),
        [&](const Notice& notice) { return notice.isLive(now); });
    auto read = readNoticeIDs();
    IDs unread;
    for (const auto& notice : live) {
        if (!read.contains(notice.id)) {
            unread.insert(notice.id);
        }
    }
    setNotices(std::move(live), std::move(unread));
}

std::optional<NoticeFeed> UpdateController::previewNoticeFeed() const
{
    auto json = services_->defaults.string(previewNoticeFeedKey);
    auto feed = json ? decodedFeed(*json) : std::nullopt;
    auto now = services_->clock.wallNow();
    if (!feed || std::none_of(feed->notices.begin(), feed->notices.end(), [&](const Notice& notice) {
            return notice.isLive(now);
        })) {
        return std::nullopt;
    }
    return feed;
}

Async<std::optional<NoticeFeed>> UpdateController::fetchNoticeFeed()
{
    std::pair<long, std::string> answer;
    try {
        answer = co_await services_->fetchNotices();
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception&) {
        // A transport failure: the next scheduled check tries again.
        co_return std::nullopt;
    }
    if (answer.first != 200) {
        co_return std::nullopt;
    }
    co_return decodedFeed(answer.second);
}

Async<void> UpdateController::checkNotices()
{
    if (!services_) {
        co_return;
    }
    if (isFastBuild_) {
        if (auto preview = previewNoticeFeed()) {
            co_await processNoticeFeed(std::move(*preview));
            co_return;
        }
    }
    std::weak_ptr<bool> alive = alive_;
    auto feed = co_await fetchNoticeFeed();
    if (feed && !alive.expired()) {
        co_await processNoticeFeed(std::move(*feed));
    }
}

Async<void> UpdateController::processNoticeFeed(NoticeFeed feed)
{
    auto& defaults = services_->defaults;
    auto read = readNoticeIDs();
    auto valid = feed.validNotices(services_->clock.wallNow());
    if (!hasSeenNoticeFeed_) {
        for (const auto& notice : valid) {
            if (notice.kind == "news") {
                read.insert(notice.id);
            }
        }
        defaults.set(readNoticeIDsKey, std::vector<std::string>(read.begin(), read.end()));
    }
    hasSeenNoticeFeed_ = true;
    IDs unread;
    IDs newlyUnread;
    for (const auto& notice : valid) {
        if (!read.contains(notice.id)) {
            unread.insert(notice.id);
            if (!unreadNoticeIDs_.contains(notice.id)) {
                newlyUnread.insert(notice.id);
            }
        }
    }
    setNotices(valid, std::move(unread));
    services_->files.writeAtomically(NoticeFeed { feed.revision, valid }, services_->noticesCache);
    if (defaults.boolean(noticeNotificationsKey).value_or(false)) {
        co_await postNotices(valid, newlyUnread);
    }
}

Async<void> UpdateController::postNotices(const std::vector<Notice>& notices, const IDs& newlyUnread)
{
    std::weak_ptr<bool> alive = alive_;
    auto& center = services_->notifications;
    for (const auto& notice : notices) {
        if (!newlyUnread.contains(notice.id) || alive.expired()) {
            continue;
        }
        platform::NotificationContent content { noticeIdentifierPrefix + notice.id, notice.title, notice.body,
            { { noticeIDKey, notice.id } } };
        try {
            co_await center.post(content);
        } catch (const CancellationError&) {
            throw;
        } catch (const std::exception& error) {
            noticesLog().info("notice notification refused: {}", error.what());
        }
    }
}

} // namespace tessary
