/*
 * Creates a uniquely named folder under the system temp folder with mkdtemp, which fills in the
 * six X's of the pattern, and deletes the folder with all its contents when the object is
 * destroyed. Copying is deleted so only one object ever removes a given folder. The free helpers
 * write and read whole files in binary mode and report a file's permission bits.
 */
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace quillor::testing {

// A fresh folder under the system's temp folder, removed with everything in it.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillor-XXXXXX").string();
        // mkdtemp rewrites the X's inside the string's own buffer, so pattern holds the real
        // folder name afterwards; on failure errno carries the reason into the exception.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category());
        path_ = pattern;
    }
    ~TempDir() {
        // Errors from removal are swallowed into this code because a destructor must not throw.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const {
        return path_ / relative;
    }

  private:
    std::filesystem::path path_;
};

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    // Parent folders are created first, so a file such as "a/b/c.txt" can be written into a folder
    // that does not exist yet.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline unsigned modeOf(const std::filesystem::path& file) {
    struct stat info {};
    ::stat(file.c_str(), &info);
    // The mask keeps permission, setuid, setgid and sticky bits and drops the file-type bits, so a
    // plain file with st_mode 0100644 gives 0644.
    return info.st_mode & 07777;
}

}  // namespace quillor::testing
