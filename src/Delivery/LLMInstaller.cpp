#include "Delivery/LLMInstaller.h"

#include "Data/JSONUuid.h"
#include "Delivery/TarArchiveCheck.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/Process.h"
#include "Foundation/Runtime.h"
#include "Inference/BoundedJson.h"
#include "Platform/Crypto/Sha256.h"

#include <QUuid>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

namespace tessary {

namespace fs = std::filesystem;

namespace {

using InstallError = LLMInstaller::InstallError;

constexpr std::size_t installerReadBytes = 1 << 20;

std::string installErrorSentence(InstallError::Case kind, std::int32_t status)
{
    switch (kind) {
    case InstallError::Case::tarFailed:
        return "Couldn't unpack the model (tar exited " + std::to_string(status) + ")";
    case InstallError::Case::checksumMismatch:
        return "Downloaded file failed verification";
    case InstallError::Case::emptyArchive:
        return "The model archive was empty";
    case InstallError::Case::validationUnavailable:
        return "Model validation is unavailable — restart and retry";
    case InstallError::Case::unsafeArchive:
        return "The model archive holds a file outside its folder";
    case InstallError::Case::oversizedArchive:
        return "The model archive unpacks to more than its size allows";
    }
    return {};
}

std::int32_t installerExitStatus(const Process::Exit& exit)
{
    return exit.exited() ? exit.code : 128 + exit.signal;
}

// tar's own verdict on an archive whose headers could not be read: its status when it cannot list it
// either, and a refusal when it can, since nothing unchecked is unpacked.
void refuseUnreadableArchive(const fs::path& archive)
{
    Process tar({ "/usr/bin/tar", "-tzf", archive.string() }, TarArchiveCheck::extractionOptions());
    auto exit = tar.wait();
    if (!exit.succeeded()) {
        throw InstallError(InstallError::Case::tarFailed, installerExitStatus(exit));
    }
    throw InstallError(InstallError::Case::unsafeArchive);
}

void checkArchiveListing(const fs::path& archive)
{
    std::optional<TarArchiveCheck::Refusal> refusal;
    try {
        std::error_code error;
        auto size = fs::file_size(archive, error);
        refusal = TarArchiveCheck::firstRefusal(archive, TarArchiveCheck::limitsFor(error ? 0 : size));
    } catch (const TarArchiveCheck::UnreadableArchive&) {
        refuseUnreadableArchive(archive);
    }
    if (refusal) {
        throw InstallError(
            refusal->overLimits ? InstallError::Case::oversizedArchive : InstallError::Case::unsafeArchive);
    }
}

std::string newInstallerUuid()
{
    return JSONUuid::format(QUuid::createUuid());
}

// Removes a staging tree, first making its folders writable so that nothing unpacked keeps it in place.
void removeInstallerStaging(const fs::path& staging)
{
    std::error_code error;
    if (fs::is_directory(fs::symlink_status(staging, error))) {
        TarArchiveCheck::normalisePermissions(staging);
    }
    fs::remove_all(staging, error);
}

struct InstallerStagingCleanup {
    fs::path staging;
    ~InstallerStagingCleanup() { removeInstallerStaging(staging); }
};

// The folder to install: the single visible top-level folder, else the staging folder itself.
fs::path tierRootOf(const fs::path& staging)
{
    std::vector<fs::directory_entry> entries;
    for (const auto& entry : fs::directory_iterator(staging)) {
        if (!entry.path().filename().string().starts_with('.')) {
            entries.push_back(entry);
        }
    }
    if (entries.empty()) {
        throw InstallError(InstallError::Case::emptyArchive);
    }
    std::error_code error;
    if (entries.size() == 1 && entries.front().is_directory(error) && !error) {
        return entries.front().path();
    }
    return staging;
}

std::string hashFile(const fs::path& file)
{
    std::ifstream input(file, std::ios::binary);
    if (!input) {
        throw std::system_error(errno, std::generic_category(), "cannot open " + file.string());
    }
    platform::Sha256 digest;
    std::string buffer(installerReadBytes, '\0');
    while (input) {
        input.read(buffer.data(), std::streamsize(buffer.size()));
        if (input.bad()) {
            throw std::system_error(errno, std::generic_category(), "cannot read " + file.string());
        }
        if (input.gcount() == 0) {
            break;
        }
        digest.update(std::string_view(buffer.data(), std::size_t(input.gcount())));
    }
    return platform::Sha256::hex(digest.finish());
}

fs::path unpackCandidateNow(const fs::path& archive, const std::string& tier, const fs::path& modelRoot)
{
    fs::create_directories(modelRoot / ".versions");
    auto final = modelRoot / ".versions" / (tier + "-" + newInstallerUuid());
    auto staging = modelRoot / (".unpack-" + tier + "-" + newInstallerUuid());
    fs::create_directory(staging);
    InstallerStagingCleanup cleanup { staging };
    LLMInstaller::runTarBlocking(archive, staging);
    auto root = tierRootOf(staging);
    LLMInstaller::normalizeTokenizerConfig(root);
    fs::rename(root, final);
    return final;
}

// A tokenizer_config.json is a few kilobytes, its chat template included.
constexpr std::size_t tokenizerConfigBytes = std::size_t(4) << 20;

bool tokenizerClassNeedsRepair(const nlohmann::json& config)
{
    auto found = config.find("tokenizer_class");
    if (found == config.end() || !found->is_string()) {
        return true;
    }
    const auto& name = found->get_ref<const std::string&>();
    return name.empty() || name == "TokenizersBackend";
}

} // namespace

LLMInstaller::InstallError::InstallError(Case kind, std::int32_t tarStatus)
    : std::runtime_error(installErrorSentence(kind, tarStatus))
    , kind_(kind)
    , tarStatus_(kind == Case::tarFailed ? tarStatus : 0)
{
}

Async<std::string> LLMInstaller::sha256Hex(fs::path file)
{
    // The work is a named object moved into runOn: GCC 12 copies a lambda prvalue with captures into a
    // coroutine's frame bitwise, leaving the copy's strings pointing into the caller's frame.
    auto work = [file] { return hashFile(file); };
    co_return co_await runOn(Runtime::shared().poolExecutor(), std::move(work));
}

Async<void> LLMInstaller::runTar(fs::path archive, fs::path into)
{
    auto work = [archive, into] { runTarBlocking(archive, into); };
    co_await runOn(Runtime::shared().poolExecutor(), std::move(work));
}

void LLMInstaller::runTarBlocking(const fs::path& archive, const fs::path& into)
{
    checkArchiveListing(archive);
    Process tar(TarArchiveCheck::extractionArguments(archive, into), TarArchiveCheck::extractionOptions());
    auto exit = tar.wait();
    TarArchiveCheck::normalisePermissions(into);
    if (!exit.succeeded()) {
        throw InstallError(InstallError::Case::tarFailed, installerExitStatus(exit));
    }
    if (TarArchiveCheck::firstEntryNotFileOrFolder(into)) {
        throw InstallError(InstallError::Case::unsafeArchive);
    }
}

Async<fs::path> LLMInstaller::unpackCandidate(fs::path archive, std::string tier, fs::path modelRoot)
{
    auto work = [archive, tier, modelRoot] { return unpackCandidateNow(archive, tier, modelRoot); };
    co_return co_await runOn(Runtime::shared().poolExecutor(), std::move(work));
}

void LLMInstaller::normalizeTokenizerConfig(const fs::path& folder)
{
    auto file = folder / "tokenizer_config.json";
    std::error_code missing;
    if (!fs::exists(file, missing)) {
        return;
    }
    try {
        // Within limits, so a hostile file (nested thousands deep, say) is left for validation to refuse.
        auto config = inference::BoundedJson::readFile(file, tokenizerConfigBytes);
        if (!config.is_object() || !tokenizerClassNeedsRepair(config)) {
            return;
        }
        config["tokenizer_class"] = "PreTrainedTokenizer";
        AtomicFile::write(file, config.dump(2));
    } catch (const std::exception&) {
        return;
    }
}

} // namespace tessary
