#pragma once

// A gzip-compressed tar archive built in memory for the archive tests, entry by entry, with any entry type
// and mode a hostile archive could carry.
#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

namespace tessary::testing {

class TestArchive {
public:
    TestArchive()
        : writer_(archive_write_new(), archive_write_free)
    {
        archive_write_set_format_pax_restricted(writer_.get());
        archive_write_add_filter_gzip(writer_.get());
        archive_write_open(writer_.get(), this, nullptr, &TestArchive::append, nullptr);
    }
    TestArchive(const TestArchive&) = delete;
    TestArchive& operator=(const TestArchive&) = delete;

    TestArchive& folder(const std::string& name, mode_t mode = 0755)
    {
        return add(name, AE_IFDIR, mode, 0, {});
    }
    TestArchive& file(const std::string& name, const std::string& content, mode_t mode = 0644)
    {
        return add(name, AE_IFREG, mode, std::int64_t(content.size()), content);
    }
    // A file whose header claims `size` bytes of zeros, written through the compressor.
    TestArchive& zeros(const std::string& name, std::int64_t size)
    {
        add(name, AE_IFREG, 0644, size, {}, false);
        std::string block(1 << 20, '\0');
        for (std::int64_t left = size; left > 0; left -= std::int64_t(block.size())) {
            archive_write_data(
                writer_.get(), block.data(), std::size_t(std::min<std::int64_t>(left, 1 << 20)));
        }
        archive_write_finish_entry(writer_.get());
        return *this;
    }
    TestArchive& symlink(const std::string& name, const std::string& target)
    {
        auto* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.c_str());
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_perm(entry, 0777);
        archive_entry_set_symlink(entry, target.c_str());
        return write(entry);
    }
    TestArchive& hardlink(const std::string& name, const std::string& target)
    {
        auto* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_hardlink(entry, target.c_str());
        return write(entry);
    }
    TestArchive& special(const std::string& name, unsigned type) { return add(name, type, 0644, 0, {}); }

    std::string bytes()
    {
        archive_write_close(writer_.get());
        return bytes_;
    }

private:
    static la_ssize_t append(archive*, void* self, const void* data, std::size_t size)
    {
        static_cast<TestArchive*>(self)->bytes_.append(static_cast<const char*>(data), size);
        return la_ssize_t(size);
    }

    TestArchive& add(const std::string& name, unsigned type, mode_t mode, std::int64_t size,
        const std::string& content, bool finish = true)
    {
        auto* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.c_str());
        archive_entry_set_filetype(entry, type);
        archive_entry_set_perm(entry, mode);
        archive_entry_set_size(entry, size);
        if (archive_write_header(writer_.get(), entry) != ARCHIVE_OK) {
            throw std::runtime_error(archive_error_string(writer_.get()));
        }
        archive_entry_free(entry);
        if (!content.empty()) {
            archive_write_data(writer_.get(), content.data(), content.size());
        }
        if (finish) {
            archive_write_finish_entry(writer_.get());
        }
        return *this;
    }
    TestArchive& write(archive_entry* entry)
    {
        if (archive_write_header(writer_.get(), entry) != ARCHIVE_OK) {
            throw std::runtime_error(archive_error_string(writer_.get()));
        }
        archive_entry_free(entry);
        archive_write_finish_entry(writer_.get());
        return *this;
    }

    std::unique_ptr<archive, int (*)(archive*)> writer_;
    std::string bytes_;
};

// A tier folder as the maker's service ships it: its config, its prompts and `weightBytes` of random
// weights, which gzip leaves their size.
inline std::string smallTierArchive(const std::string& tier, std::size_t weightBytes, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string weights(weightBytes, '\0');
    for (auto& byte : weights) {
        byte = char(generator() & 0xff);
    }
    TestArchive archive;
    archive.folder(tier)
        .file(tier + "/config.json", R"({"model_type":"qwen3"})")
        .file(tier + "/system-prompts.json",
            R"({"casual":"Keep it light.","formal":"Keep it formal.","general":"Tidy the text."})")
        .file(tier + "/model.safetensors", weights);
    return archive.bytes();
}

} // namespace tessary::testing
