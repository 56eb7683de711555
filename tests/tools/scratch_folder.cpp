// scratch_folder.cpp -- making and removing a test's temporary folder.
#include "scratch_folder.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace mp3e2e {

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mp3summary-e2e-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs a writable string, and path_ can be set
    // from it only after the call. If the call fails, the constructor throws and the destructor
    // does not run.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // Make everything writable again first, so a test's unreadable file cannot stay behind.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // permissions() follows symlinks, so links are skipped; otherwise a link's target outside
        // the folder would have its mode changed.
        if (!it->is_symlink(ignored)) {
            // A subfolder gains owner access before increment() descends into it, so the walk can
            // enter folders a test had locked.
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchFolder::write(const std::string &name, const mp3test::Bytes &bytes) const {
    // `name` must be relative: joining an absolute path would replace path_.
    const std::filesystem::path full = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream file(full, std::ios::binary);
    file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return full.string();
}

std::string ScratchFolder::makeFolder(const std::string &name) const {
    const std::filesystem::path full = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(full);
    return full.string();
}

}  // namespace mp3e2e
