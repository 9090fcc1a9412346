#include "Polish/PrefixCacheBuilder.h"

#include "Polish/LanguageModel.h"
#include "Polish/TokenArray.h"

#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>

namespace tessary {

Async<KVCacheSet> buildPrefixCache(
    LanguageModel& model, const std::vector<TokenID>& ids, const GenerateParameters& parameters, int step)
{
    auto caches = model.newCache(parameters);
    auto executor = co_await boost::asio::this_coro::executor;
    for (std::size_t start = 0; start < ids.size(); start += std::size_t(step)) {
        // A cancellation reaches this task through its executor, so it is let in before the check.
        auto yield = boost::asio::post(executor, boost::asio::use_awaitable);
        co_await std::move(yield);
        co_await checkCancellation();
        auto end = std::min(start + std::size_t(step), ids.size());
        TokenArray chunk { { ids.begin() + std::ptrdiff_t(start), ids.begin() + std::ptrdiff_t(end) } };
        model.forward(chunk, caches);
    }
    co_return caches;
}

} // namespace tessary
