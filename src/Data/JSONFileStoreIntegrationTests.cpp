#include "Data/JSONFileStore.h"
#include "Foundation/MemorySettingsStore.h"
#include "Foundation/Process.h"
#include "Platform/Keychain/LibsecretKeychain.h"
#include "Platform/Keychain/TestKeyringSession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace tessary {
namespace {

namespace fs = std::filesystem;
using platform::KeychainStore;
using platform::LibsecretKeychain;

// The test below starts this program again with these variables set: before any test runs, that process
// loads the sealed file through a keyring client and a store of its own, prints the document and exits.
constexpr const char* readerFileVariable = "TESSARY_TEST_SEALED_FILE";
constexpr const char* readerServiceVariable = "TESSARY_TEST_KEYCHAIN_SERVICE";

[[maybe_unused]] const bool readerProcess = [] {
    const char* file = std::getenv(readerFileVariable);
    const char* service = std::getenv(readerServiceVariable);
    if (file == nullptr || service == nullptr) {
        return false;
    }
    LibsecretKeychain keychain(service);
    MemorySettingsStore defaults;
    KeychainStore keys(keychain, defaults);
    JSONFileStore store(keys, { fs::path(file).parent_path() });
    auto document = store.load<nlohmann::json>(file);
    if (!document) {
        ::_exit(3);
    }
    std::fputs(document->dump().c_str(), stdout);
    std::fflush(stdout);
    ::_exit(0);
}();

std::string readBytes(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

TEST(JSONFileStoreWithTheKeyring, SealedFileReadsBackInAnotherProcess)
{
    platform::TestKeyringSession session(true);
    ASSERT_TRUE(session.started());
    std::string pattern = (fs::temp_directory_path() / "tessary-json-keyring.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    fs::path folder = fs::path(pattern) / "wordmere";
    fs::path file = folder / "history" / "sessions.json";
    std::string service = "app.tessary.test.JSONFileStoreWithTheKeyring";

    const nlohmann::json history
        = { { { "id", "A" }, { "text", "first" } }, { { "id", "B" }, { "text", "second" } } };
    {
        LibsecretKeychain keychain(service);
        MemorySettingsStore defaults;
        KeychainStore keys(keychain, defaults);
        JSONFileStore store(keys, { folder });
        ASSERT_TRUE(store.writeAtomically(history, file));
    }
    ASSERT_TRUE(readBytes(file).starts_with("TSENC1"));

    Process::Options options { Process::Stream::null, Process::Stream::pipe, Process::Stream::inherit };
    options.environment = { { readerFileVariable, file.string() }, { readerServiceVariable, service } };
    auto reader = Process::run({ fs::read_symlink("/proc/self/exe").string() }, options);

    EXPECT_TRUE(reader.exit.succeeded()) << "exit " << reader.exit.code;
    EXPECT_EQ(reader.output, history.dump());
    fs::remove_all(pattern);
}

} // namespace
} // namespace tessary
