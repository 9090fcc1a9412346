#include "Delivery/LLMResumeDataStore.h"

#include "Delivery/ModelPaths.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/Paths.h"
#include "Foundation/PrivateFolder.h"
#include "Platform/Crypto/Sha256.h"

#include <nlohmann/json.hpp>

#include <system_error>

namespace tessary {

namespace {

std::optional<LLMResumeDataStore::Identity> storedIdentity(const std::filesystem::path& file)
{
    try {
        auto document = nlohmann::json::parse(AtomicFile::read(file).value());
        const auto& identity = document.at("identity");
        return LLMResumeDataStore::Identity { identity.at("tier").get<std::string>(),
            identity.at("version").get<std::string>(), identity.at("sha256").get<std::string>(),
            identity.at("requestIdentity").get<std::string>() };
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

std::string LLMResumeDataStore::Identity::filenameComponent() const
{
    std::string text = tier;
    for (const auto* part : { &version, &sha256, &requestIdentity }) {
        text.push_back('\0');
        text += *part;
    }
    return platform::Sha256::hex(platform::Sha256::digest(text));
}

LLMResumeDataStore LLMResumeDataStore::live(const BuildInfo& build)
{
    if (auto review = ModelPaths::reviewModelRoot(build)) {
        return { *review / "resume-data" };
    }
    return { Paths::secondDataDirectory() / "LLMResumeData" };
}

void LLMResumeDataStore::discardMismatches(const std::string& tier, const Identity& retaining) const
{
    if (!directory) {
        return;
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(*directory, error)) {
        if (entry.path().extension() != ".resume") {
            continue;
        }
        auto identity = storedIdentity(entry.path());
        if (!identity || (identity->tier == tier && *identity != retaining)) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

void LLMResumeDataStore::remove(const Identity& identity) const
{
    if (!directory) {
        return;
    }
    std::error_code error;
    std::filesystem::remove(*directory / (identity.filenameComponent() + ".resume"), error);
}

void LLMResumeDataStore::save(const Identity& identity, const std::string& data) const
{
    if (!directory) {
        return;
    }
    nlohmann::json document { { "identity",
                                  { { "tier", identity.tier }, { "version", identity.version },
                                      { "sha256", identity.sha256 },
                                      { "requestIdentity", identity.requestIdentity } } },
        { "data", data } };
    PrivateFolder::create(*directory);
    AtomicFile::write(*directory / (identity.filenameComponent() + ".resume"), document.dump());
}

} // namespace tessary
