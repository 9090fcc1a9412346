#include "Delivery/LLMResumeDataStore.h"

#include "Data/JSONFileStore.h"
#include "Delivery/ModelPaths.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/Paths.h"
#include "Foundation/PrivateFolder.h"
#include "Platform/Crypto/Sha256.h"

#include <QByteArray>
#include <nlohmann/json.hpp>

#include <system_error>

namespace tessary {

namespace {

struct ResumeEntry {
    LLMResumeDataStore::Identity identity;
    std::string data;
};

// What reading one resume file found.
struct ResumeRead {
    enum class Outcome { entry, missing, unreadable, heldBack };
    Outcome outcome = Outcome::missing;
    ResumeEntry entry;
};

LLMResumeDataStore::Identity resumeIdentityFrom(const nlohmann::json& json)
{
    return { json.at("tier").get<std::string>(), json.at("version").get<std::string>(),
        json.at("sha256").get<std::string>(), json.at("requestIdentity").get<std::string>() };
}

void to_json(nlohmann::json& json, const ResumeEntry& entry)
{
    const auto& id = entry.identity;
    auto data = QByteArray::fromStdString(entry.data).toBase64();
    json = { { "identity",
                 { { "tier", id.tier }, { "version", id.version }, { "sha256", id.sha256 },
                     { "requestIdentity", id.requestIdentity } } },
        { "data", data.toStdString() } };
}

void from_json(const nlohmann::json& json, ResumeEntry& entry)
{
    entry.identity = resumeIdentityFrom(json.at("identity"));
    auto decoded
        = QByteArray::fromBase64Encoding(QByteArray::fromStdString(json.at("data").get<std::string>()),
            QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        throw std::invalid_argument("resume data is not Base64");
    }
    entry.data = decoded.decoded.toStdString();
}

ResumeRead readPlainResumeFile(const std::filesystem::path& file)
{
    try {
        auto text = AtomicFile::read(file);
        if (!text) {
            return {};
        }
        if (text->starts_with(JSONFileStore::envelope)) {
            return { ResumeRead::Outcome::heldBack, {} };
        }
        return { ResumeRead::Outcome::entry, nlohmann::json::parse(*text).get<ResumeEntry>() };
    } catch (const std::exception&) {
        return { ResumeRead::Outcome::unreadable, {} };
    }
}

ResumeRead readResumeFile(JSONFileStore* files, const std::filesystem::path& file)
{
    if (files == nullptr) {
        return readPlainResumeFile(file);
    }
    if (auto entry = files->load<ResumeEntry>(file)) {
        return { ResumeRead::Outcome::entry, std::move(*entry) };
    }
    if (files->isAwaitingKey(file)) {
        return { ResumeRead::Outcome::heldBack, {} };
    }
    std::error_code error;
    return { std::filesystem::exists(std::filesystem::symlink_status(file, error))
            ? ResumeRead::Outcome::unreadable
            : ResumeRead::Outcome::missing,
        {} };
}

// Runs `visit` for every .resume file of the folder with what reading it found; stops when listing fails.
template <typename Visit> void forEachResumeFile(const LLMResumeDataStore& store, const Visit& visit)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(*store.directory, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const auto& path = entries->path();
        if (path.extension() == ".resume") {
            visit(path, readResumeFile(store.files, path));
        }
    }
}

void removeResumeFile(const std::filesystem::path& file)
{
    std::error_code error;
    std::filesystem::remove(file, error);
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

LLMResumeDataStore LLMResumeDataStore::live(const BuildInfo& build, JSONFileStore* files)
{
    if (auto review = ModelPaths::reviewModelRoot(build)) {
        return { *review / "resume-data", files };
    }
    return { Paths::secondDataDirectory() / "LLMResumeData", files };
}

std::filesystem::path LLMResumeDataStore::fileFor(const Identity& identity) const
{
    return *directory / (identity.filenameComponent() + ".resume");
}

std::optional<std::string> LLMResumeDataStore::load(const Identity& identity) const
{
    if (!directory) {
        return std::nullopt;
    }
    discardMismatches(identity.tier, identity);
    auto read = readResumeFile(files, fileFor(identity));
    if (read.outcome == ResumeRead::Outcome::heldBack) {
        return std::nullopt;
    }
    if (read.outcome == ResumeRead::Outcome::entry && read.entry.identity == identity) {
        return std::move(read.entry.data);
    }
    remove(identity);
    return std::nullopt;
}

void LLMResumeDataStore::save(const Identity& identity, const std::string& data) const
{
    if (!directory) {
        return;
    }
    std::error_code error;
    if (!PrivateFolder::create(*directory, error)) {
        return;
    }
    ResumeEntry entry { identity, data };
    if (files != nullptr) {
        files->writeAtomically(entry, fileFor(identity));
        return;
    }
    try {
        AtomicFile::write(fileFor(identity), nlohmann::json(entry).dump(2));
    } catch (const std::exception&) {
        return;
    }
}

void LLMResumeDataStore::remove(const Identity& identity) const
{
    if (directory) {
        removeResumeFile(fileFor(identity));
    }
}

void LLMResumeDataStore::removeAll(const std::string& tier) const
{
    if (!directory) {
        return;
    }
    forEachResumeFile(*this, [&](const std::filesystem::path& path, const ResumeRead& read) {
        if (read.outcome == ResumeRead::Outcome::entry && read.entry.identity.tier == tier) {
            removeResumeFile(path);
        }
    });
}

void LLMResumeDataStore::discardMismatches(const std::string& tier, const Identity& retaining) const
{
    if (!directory) {
        return;
    }
    forEachResumeFile(*this, [&](const std::filesystem::path& path, const ResumeRead& read) {
        bool outdated = read.outcome == ResumeRead::Outcome::entry && read.entry.identity.tier == tier
            && read.entry.identity != retaining;
        if (read.outcome == ResumeRead::Outcome::unreadable || outdated) {
            removeResumeFile(path);
        }
    });
}

} // namespace tessary
