#include "Maker/ReleaseFeed.h"

#include "Data/JSONFields.h"

#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tessary {

namespace {

// The parts of a dotted number; none for an empty part, a part with anything but digits or one too long.
std::optional<std::vector<std::uint32_t>> versionParts(std::string_view text)
{
    std::vector<std::uint32_t> parts;
    std::size_t start = 0;
    for (;;) {
        auto end = std::min(text.find('.', start), text.size());
        auto part = text.substr(start, end - start);
        if (part.empty() || part.size() > 9
            || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        parts.push_back(std::uint32_t(std::stoul(std::string(part))));
        if (end == text.size()) {
            return parts;
        }
        start = end + 1;
    }
}

bool isDownloadPage(const std::string& page)
{
    QUrl url(QString::fromStdString(page), QUrl::StrictMode);
    return url.isValid() && url.scheme() == QStringLiteral("https") && !url.host().isEmpty();
}

} // namespace

std::optional<ReleaseFeed> ReleaseFeed::decode(std::string_view json)
{
    ReleaseFeed feed;
    try {
        auto document = nlohmann::json::parse(json);
        feed.version = JSONFields::string(document, "version");
        feed.page = JSONFields::string(document, "page");
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    if (!versionParts(feed.version) || !isDownloadPage(feed.page)) {
        return std::nullopt;
    }
    return feed;
}

std::optional<bool> ReleaseFeed::isNewer(std::string_view version, std::string_view current)
{
    auto offered = versionParts(version);
    auto running = versionParts(current);
    if (!offered || !running) {
        return std::nullopt;
    }
    auto size = std::max(offered->size(), running->size());
    offered->resize(size, 0);
    running->resize(size, 0);
    return *offered > *running;
}

} // namespace tessary
