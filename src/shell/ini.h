#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillor {

// Outcome of a file write; errorText is the system's description of what went wrong.
struct IoResult {
    bool ok = true;
    std::string errorText;

    explicit operator bool() const { return ok; }
    static IoResult failure(std::string text) { return {false, std::move(text)}; }
};

struct IniWriteOptions {
    // The file is made owner-only (0600) whether it is created or rewritten; used for files that
    // hold a password. Otherwise a rewritten file keeps its permissions.
    bool ownerOnly = false;
};

// Settings files are matched by name without regard to case: returns the existing entry whose name
// matches each component case-insensitively (an exact match wins), or the path as given where no
// entry matches, so that a write creates it under that name.
std::filesystem::path findPathIgnoringCase(const std::filesystem::path& path);

// Replaces the file as a whole: the bytes go to a temporary file beside it, which is then renamed
// over it, so a crash never leaves a half-written file.
IoResult writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                             IniWriteOptions options = {});

// One INI file held in memory as the lines it was read from. Section and key names match without
// regard to case; the text is code page 932 on disk and UTF-8 here. Lines that are not touched by
// setValue are written back byte for byte.
class IniFile {
  public:
    // Longest value a reader sees, in characters.
    static constexpr std::size_t kMaxValueLength = 127;

    // A missing file loads as an empty one; any other read failure is returned.
    static IoResult load(const std::filesystem::path& path, IniFile& out);

    // The value of the first matching key in the first matching section, cut at its first NUL and
    // after kMaxValueLength characters; nullopt when the section or key does not exist.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // As value(), but nullopt for an empty value too: a key left empty keeps what the reader had.
    std::optional<std::string> presentValue(std::string_view section, std::string_view key) const;

    // Replaces the first matching key's line, or adds the key at the end of the section, or adds
    // the section at the end of the file.
    void setValue(std::string_view section, std::string_view key, std::string_view value);

    std::string bytes() const;

  private:
    struct Line {
        std::string text;  // without its line end
        std::string end;   // "\r\n", "\n" or "" for a last line without one
    };

    std::optional<std::size_t> findSection(std::string_view sectionBytes) const;
    std::optional<std::size_t> findKey(std::size_t sectionLine, std::string_view keyBytes) const;
    std::size_t sectionEnd(std::size_t sectionLine) const;
    std::string newLineEnd() const;

    std::vector<Line> lines_;
};

// Reads one value; nullopt when the file, the section or the key is missing.
std::optional<std::string> readIniValue(const std::filesystem::path& file, std::string_view section,
                                        std::string_view key);

// Stores a value in `value` only when the key exists and is not empty; otherwise the caller's
// value stays as it was. Returns whether it was stored.
bool readIniInto(const std::filesystem::path& file, std::string_view section, std::string_view key,
                 std::string& value);

// Writes one key, creating file, section and key as needed and keeping every other line.
IoResult writeIniValue(const std::filesystem::path& file, std::string_view section,
                       std::string_view key, std::string_view value, IniWriteOptions options = {});

// Loads, changes and saves a file in one atomic rewrite.
template <typename Change>
IoResult updateIniFile(const std::filesystem::path& file, Change change,
                       IniWriteOptions options = {}) {
    std::filesystem::path resolved = findPathIgnoringCase(file);
    IniFile ini;
    if (IoResult loaded = IniFile::load(resolved, ini); !loaded) return loaded;
    change(ini);
    return writeFileAtomically(resolved, ini.bytes(), options);
}

}  // namespace quillor
