#include "Delivery/TierManifest.h"

#include "App/PolishModelCatalog.h"
#include "Data/JSONDate.h"
#include "Data/JSONFields.h"
#include "Data/JSONUuid.h"
#include "Delivery/ModelPaths.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/Logger.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <system_error>

namespace tessary {

namespace fs = std::filesystem;

namespace {

const Logger& modelsLog()
{
    static const Logger log("wordmere", "models");
    return log;
}

bool isCatalogueTier(std::string_view tierID)
{
    const auto& rows = PolishModelCatalog::registered();
    return std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.id == tierID; });
}

// ^[A-Za-z0-9_-]+$
bool isPlainTierID(std::string_view tierID)
{
    return !tierID.empty() && std::all_of(tierID.begin(), tierID.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

bool hasPrompts(const fs::path& folder)
{
    try {
        auto text = AtomicFile::read(folder / "system-prompts.json");
        if (!text) {
            return false;
        }
        auto prompts = nlohmann::json::parse(*text);
        if (!prompts.is_object()) {
            return false;
        }
        for (const auto& [name, value] : prompts.items()) {
            if (!value.is_string()) {
                return false;
            }
        }
        static constexpr std::array<const char*, 3> modes { "general", "casual", "formal" };
        return std::all_of(modes.begin(), modes.end(), [&](const char* mode) {
            return prompts.contains(mode) && !prompts[mode].get<std::string>().empty();
        });
    } catch (const std::exception&) {
        return false;
    }
}

bool hasWeights(const fs::path& folder)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().filename().string().ends_with(".safetensors")) {
            return true;
        }
    }
    return false;
}

// The copy of a damaged manifest, named as the JSON stores name theirs: manifest.json.corrupt-<modified>.
fs::path corruptCopyPath(const fs::path& file)
{
    std::error_code error;
    auto modified = fs::last_write_time(file, error);
    auto time = error ? std::chrono::system_clock::now()
                      : std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                          std::chrono::file_clock::to_sys(modified));
    auto stamp = JSONDate::formatWithMilliseconds(time);
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    return file.parent_path() / (file.filename().string() + ".corrupt-" + stamp);
}

// Keeps a manifest that exists but cannot be used before it is replaced, so its entries are not lost
// without trace. Throws when no copy can be made.
void copyAside(const fs::path& file, const std::string& reason)
{
    auto copy = corruptCopyPath(file);
    std::error_code error;
    if (!fs::exists(copy, error)) {
        fs::copy_file(file, copy, fs::copy_options::none, error);
    }
    if (error) {
        modelsLog().error("tier manifest: could not copy the unusable {} aside: {}", file.filename().string(),
            error.message());
        throw fs::filesystem_error("could not keep a copy of the unusable tier manifest", file, copy, error);
    }
    modelsLog().notice("tier manifest: {} does not read ({}); kept as {}", file.filename().string(), reason,
        copy.filename().string());
}

// The manifest that upsert starts from: the file's, or an empty one when there is no usable file.
TierManifest startingManifest(const fs::path& file)
{
    std::error_code error;
    if (!fs::exists(fs::symlink_status(file, error))) {
        return {};
    }
    try {
        auto text = AtomicFile::read(file);
        if (!text) {
            return {};
        }
        return TierManifest::decode(*text);
    } catch (const std::exception& failure) {
        copyAside(file, failure.what());
    }
    return {};
}

bool isSymlinkOrUnknown(const fs::path& path)
{
    std::error_code error;
    auto status = fs::symlink_status(path, error);
    return error || status.type() == fs::file_type::unknown || status.type() == fs::file_type::not_found
        || fs::is_symlink(status);
}

} // namespace

TierManifest TierManifest::decode(std::string_view text)
{
    auto document = nlohmann::json::parse(text);
    if (!document.is_object()) {
        throw nlohmann::json::type_error::create(302, "the tier manifest is not a JSON object", &document);
    }
    TierManifest manifest;
    manifest.schema = JSONFields::integer(document, "schema");
    manifest.defaultTier = JSONFields::string(document, "defaultTier");
    const auto& tiers = JSONFields::required(document, "tiers");
    if (!tiers.is_object()) {
        throw nlohmann::json::type_error::create(302, "\"tiers\" is not a JSON object", &tiers);
    }
    for (const auto& [id, entry] : tiers.items()) {
        if (!entry.is_object()) {
            throw nlohmann::json::type_error::create(302, "a tier entry is not a JSON object", &entry);
        }
        manifest.tiers.emplace(id, ManifestTier::fromJSON(entry));
    }
    return manifest;
}

std::optional<TierManifest> TierManifest::load(const fs::path& file)
{
    try {
        auto text = AtomicFile::read(file);
        if (!text) {
            return std::nullopt;
        }
        return decode(*text);
    } catch (const std::exception& error) {
        modelsLog().notice("tier manifest: {} does not read: {}", file.filename().string(), error.what());
        return std::nullopt;
    }
}

std::string TierManifest::encode() const
{
    nlohmann::json entries = nlohmann::json::object();
    for (const auto& [id, tier] : tiers) {
        entries[id] = tier.toJSON();
    }
    nlohmann::json document { { "schema", schema }, { "defaultTier", defaultTier }, { "tiers", entries } };
    return document.dump(2) + "\n";
}

void TierManifest::save(const fs::path& file) const
{
    AtomicFile::write(file, encode());
}

std::optional<fs::path> TierManifest::directory(std::string_view tierID, const BuildInfo& build) const
{
    auto found = tiers.find(std::string(tierID));
    if (found == tiers.end()) {
        return std::nullopt;
    }
    return ModelPaths::llmRoot(build) / found->second.folder;
}

bool TierManifest::isDeployed(std::string_view tierID, const BuildInfo& build) const
{
    try {
        auto folder = directory(tierID, build);
        if (!folder) {
            return false;
        }
        std::error_code error;
        if (!fs::exists(fs::symlink_status(*folder / "config.json", error))) {
            return false;
        }
        if (isCatalogueTier(tierID) && !hasPrompts(*folder)) {
            return false;
        }
        return hasWeights(*folder);
    } catch (const std::exception&) {
        return false;
    }
}

void TierManifest::upsert(const std::string& tierID, const std::string& displayName,
    const std::string& version, const std::optional<std::string>& blurb,
    const std::optional<std::string>& folder, const fs::path& to, const fs::path& modelRoot)
{
    auto manifest = startingManifest(to);
    std::optional<ManifestTier> incumbent;
    if (auto found = manifest.tiers.find(tierID); found != manifest.tiers.end()) {
        incumbent = found->second;
    }
    ManifestTier entry;
    entry.displayName = displayName;
    entry.version = version;
    entry.folder = folder.value_or(tierID);
    entry.blurb = blurb.value_or("");
    entry.pure = true;
    if (incumbent && incumbent->folder != entry.folder) {
        entry.previousFolder = incumbent->folder;
        entry.previousVersion = incumbent->version;
    } else if (incumbent) {
        entry.previousFolder = incumbent->previousFolder;
        entry.previousVersion = incumbent->previousVersion;
    }
    manifest.tiers[tierID] = entry;
    manifest.defaultTier = registeredDefaultTier;
    manifest.save(to);
    if (folder && incumbent && incumbent->previousFolder) {
        manifest.pruneSupersededRollback(*incumbent->previousFolder, tierID, modelRoot);
    }
}

void TierManifest::pruneSupersededRollback(
    const std::string& folder, const std::string& tierID, const fs::path& modelRoot) const
{
    if (isCatalogueTier(tierID) && !PolishModelCatalog::isAvailable(tierID)) {
        return;
    }
    if (!isPlainTierID(tierID)) {
        return;
    }
    constexpr std::string_view versionsPrefix = ".versions/";
    if (!folder.starts_with(versionsPrefix) || std::count(folder.begin(), folder.end(), '/') != 1) {
        return;
    }
    auto name = folder.substr(versionsPrefix.size());
    auto namePrefix = tierID + "-";
    if (!name.starts_with(namePrefix) || !JSONUuid::parse(std::string_view(name).substr(namePrefix.size()))) {
        return;
    }
    auto named = std::any_of(tiers.begin(), tiers.end(), [&](const auto& item) {
        return item.second.folder == folder || item.second.previousFolder == folder;
    });
    if (named) {
        return;
    }
    auto versions = (modelRoot / ".versions").lexically_normal();
    auto candidate = (modelRoot / folder).lexically_normal();
    if (isSymlinkOrUnknown(candidate) || candidate.parent_path() != versions) {
        return;
    }
    if (isSymlinkOrUnknown(versions)) {
        return;
    }
    std::error_code error;
    auto status = fs::symlink_status(candidate, error);
    if (error || fs::is_symlink(status) || !fs::is_directory(status)) {
        return;
    }
    auto resolved = fs::canonical(candidate, error);
    if (error) {
        return;
    }
    auto resolvedVersions = fs::canonical(versions, error);
    if (error || resolved.parent_path() != resolvedVersions) {
        return;
    }
    fs::remove_all(candidate, error);
    if (error) {
        modelsLog().notice(
            "tier manifest: could not delete the superseded folder {}: {}", folder, error.message());
        return;
    }
    modelsLog().info("tier manifest: deleted the superseded folder {}", folder);
}

} // namespace tessary
