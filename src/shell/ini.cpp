/*
 * Reads, edits and writes INI settings files whose bytes are code page 932, while callers pass and
 * receive UTF-8. IniFile::load splits a file into lines that keep their own line ends; value() and
 * setValue() convert the section and key to code-page bytes, then find them by comparing bytes
 * case-insensitively while stepping over double-byte characters, and bytes() joins the lines back
 * unchanged. Saving goes through writeFileAtomically, which writes a temporary file beside the
 * target, syncs it and renames it over the target. readIniValue, readIniInto and writeIniValue
 * wrap one key, with names resolved case-insensitively by findPathIgnoringCase.
 */
#include "shell/ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <system_error>

#include "shell/codepage.h"

namespace quillor {
namespace fs = std::filesystem;

namespace {

std::string systemErrorText(int error) {
    return std::system_category().message(error);
}

// Code page 932 lead bytes; the byte after one is a trail byte that may look like ASCII.
bool isLeadByte(unsigned char byte) {
    // Bytes outside both ranges, 0xA0..0xDF included, are single-byte characters.
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// ASCII letters fold to lower case; double-byte characters are kept whole.
std::string foldCase(std::string_view bytes) {
    std::string out(bytes);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto byte = static_cast<unsigned char>(out[i]);
        if (isLeadByte(byte)) {
            // Skips the trail byte: in a pair whose trail byte is 0x41 ('A'), folding it to 'a'
            // would turn it into a different character.
            ++i;
        } else if (byte >= 'A' && byte <= 'Z') {
            out[i] = static_cast<char>(byte - 'A' + 'a');
        }
    }
    return out;
}

bool sameName(std::string_view a, std::string_view b) {
    // Folding never changes length, so unequal sizes can never match and the fold is skipped.
    return a.size() == b.size() && foldCase(a) == foldCase(b);
}

// The name of a "[section]" line, or nullopt for any other line.
std::optional<std::string_view> sectionName(std::string_view line) {
    line = trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    line.remove_prefix(1);
    std::size_t close = 0;
    while (close < line.size() && line[close] != ']') {
        // A lead byte steps over its trail byte, which may be 0x5D (']') and must not close the
        // name. With no ']' at all, as in "[Table", the rest of the line is the name; min() covers
        // a lead byte that steps past the end.
        close += isLeadByte(static_cast<unsigned char>(line[close])) ? 2 : 1;
    }
    return trim(line.substr(0, std::min(close, line.size())));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> keyLine(std::string_view line) {
    // '=' is never a trail byte, so the first one ends the key.
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    std::string_view key = trim(line.substr(0, equals));
    // A key starting with ';' is a comment, so "; a=b" is not a key line. The value is left
    // untrimmed here; value() trims it.
    if (key.empty() || key.front() == ';') return std::nullopt;
    return KeyLine{key, line.substr(equals + 1)};
}

std::string cutToCharacters(std::string utf8, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Continuation bytes (10xxxxxx) are not counted, so the cut falls on a character boundary:
        // with count 127 and a 130-character string, the resize happens where the 128th character
        // starts.
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;
        if (seen == count) {
            utf8.resize(i);
            break;
        }
        ++seen;
    }
    return utf8;
}

// A value is written so that reading it gives it back: line breaks would start new lines, so they
// become spaces, and quotes protect blanks at either end, which a reader trims.
std::string encodeValue(std::string_view value) {
    // Cutting at the first NUL matches what value() does on reading.
    value = value.substr(0, value.find('\0'));
    std::string bytes = toCodePage(value);
    std::replace_if(
        bytes.begin(), bytes.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    // A value already wrapped in quotes gets a second pair: "x" with its quotes is stored as
    // ""x"", and the reader, which strips one pair, gives back "x" with its quotes.
    bool quoted = bytes.size() >= 2 && bytes.front() == '"' && bytes.back() == '"';
    if (!bytes.empty() && (quoted || isBlank(bytes.front()) || isBlank(bytes.back()))) {
        return '"' + bytes + '"';
    }
    return bytes;
}

std::string randomSuffix() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> hex(0, 15);
    std::string out;
    for (int i = 0; i < 12; ++i)
        out += "0123456789abcdef"[hex(device)];
    return out;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write() may write only part of the buffer, so the loop continues from where it stopped;
        // EINTR retries.
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

fs::path findPathIgnoringCase(const fs::path& path) {
    std::error_code error;
    // symlink_status makes a dangling link count as existing; an entry that exists under the exact
    // name is returned unchanged, which is how an exact match wins.
    if (path.empty() || fs::exists(fs::symlink_status(path, error))) return path;
    fs::path name = path.filename();
    fs::path parent = path.parent_path();
    // Stops the recursion at a root such as "/", whose parent is itself, and at a path without a
    // final name.
    if (name.empty() || parent == path) return path;

    // The parent is resolved first, so every component is matched case-insensitively from the top
    // down.
    fs::path resolvedParent = parent.empty() ? parent : findPathIgnoringCase(parent);
    std::string wanted = foldCase(name.string());
    std::optional<std::string> best;
    // A directory that cannot be read stops the loop, and the name is kept as given.
    for (fs::directory_iterator it(resolvedParent.empty() ? fs::path(".") : resolvedParent, error),
         end;
         !error && it != end; it.increment(error)) {
        std::string candidate = it->path().filename().string();
        // The smallest match, so the choice does not depend on the directory's order.
        if (foldCase(candidate) == wanted && (!best || candidate < *best)) best = candidate;
    }
    return resolvedParent / (best ? fs::path(*best) : name);
}

IoResult writeFileAtomically(const fs::path& path, std::string_view bytes,
                             IniWriteOptions options) {
    fs::path target = path;
    std::error_code error;
    // Renaming over a link would replace the link; write where it points instead.
    if (fs::is_symlink(target, error)) {
        fs::path resolved = fs::weakly_canonical(target, error);
        if (!error) target = resolved;
    }
    struct stat existing {};
    // Owner and mode of the existing target are read now, before it is replaced, so the new file
    // can take them over.
    bool exists = ::stat(target.c_str(), &existing) == 0;

    fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    fs::path temp;
    int fd = -1;
    // O_EXCL fails when the name is taken; only EEXIST leads to another random name, up to 100
    // tries.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder / ("." + target.filename().string() + "." + randomSuffix() + ".tmp");
        // Private until it is complete; a new ordinary file gets the usual umask-based mode.
        mode_t createMode = (options.ownerOnly || exists) ? 0600 : 0666;
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return IoResult::failure(systemErrorText(errno));

    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        return IoResult::failure(systemErrorText(err));
    };
    if (!writeAll(fd, bytes)) return fail(errno);
    if (exists) {
        // Ownership can only be kept when we may give it away; the mode is kept regardless.
        [[maybe_unused]] int kept = ::fchown(fd, existing.st_uid, existing.st_gid);
        // 07777 keeps the permission bits together with setuid, setgid and sticky.
        mode_t mode = options.ownerOnly ? 0600 : (existing.st_mode & 07777);
        if (::fchmod(fd, mode) != 0) return fail(errno);
    } else if (options.ownerOnly && ::fchmod(fd, 0600) != 0) {
        return fail(errno);
    }
    // The data is synced before the rename, so the renamed file never becomes visible with
    // contents that have not reached the disk.
    if (::fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return IoResult::failure(systemErrorText(err));
    }
    // rename() replaces the target atomically only within one file system, which is why the
    // temporary file sits in the target's own folder.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return IoResult::failure(systemErrorText(err));
    }
    // Make the rename itself durable; a failure here loses nothing that was not already lost.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

IoResult IniFile::load(const fs::path& path, IniFile& out) {
    // Cleared first, so on every failure `out` holds no lines.
    out.lines_.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file loads as empty, which lets updateIniFile create it on the first write.
        if (errno == ENOENT) return {};
        return IoResult::failure(systemErrorText(errno));
    }
    std::string content;
    char buffer[8192];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return IoResult::failure(systemErrorText(err));
        }
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);

    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t newline = content.find('\n', start);
        Line line;
        if (newline == std::string::npos) {
            line.text = content.substr(start);
            start = content.size();
        } else {
            line.text = content.substr(start, newline - start);
            line.end = "\n";
            start = newline + 1;
        }
        // A '\r' is stripped only when a '\n' follows it: "a=1\r\nb=2" gives ("a=1", "\r\n") and
        // ("b=2", ""), and an unterminated last line keeps any trailing '\r' in its text.
        if (!line.end.empty() && !line.text.empty() && line.text.back() == '\r') {
            line.text.pop_back();
            line.end = "\r\n";
        }
        out.lines_.push_back(std::move(line));
    }
    return {};
}

// The first matching section wins; later sections with the same name are never searched.
std::optional<std::size_t> IniFile::findSection(std::string_view sectionBytes) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        auto name = sectionName(lines_[i].text);
        if (name && sameName(*name, sectionBytes)) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> IniFile::findKey(std::size_t sectionLine,
                                            std::string_view keyBytes) const {
    // The search ends at the next section header.
    for (std::size_t i = sectionLine + 1; i < lines_.size(); ++i) {
        if (sectionName(lines_[i].text)) break;
        auto entry = keyLine(lines_[i].text);
        if (entry && sameName(entry->key, keyBytes)) return i;
    }
    return std::nullopt;
}

std::size_t IniFile::sectionEnd(std::size_t sectionLine) const {
    // New keys go after the section's last line with content, before any blank lines that
    // separate it from the next section.
    std::size_t last = sectionLine;
    for (std::size_t i = sectionLine + 1; i < lines_.size(); ++i) {
        if (sectionName(lines_[i].text)) break;
        if (!trim(lines_[i].text).empty()) last = i;
    }
    // Example: header at 0, keys at 1 and 2, a blank line at 3 and "[Next]" at 4 give 3, so the
    // new key goes before the blank line.
    return last + 1;
}

// New lines copy the first line end found in the file; an empty file, or one whose only line has
// no end, gets "\r\n".
std::string IniFile::newLineEnd() const {
    for (const Line& line : lines_) {
        if (!line.end.empty()) return line.end;
    }
    return "\r\n";
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
    auto sectionLine = findSection(toCodePage(section));
    if (!sectionLine) return std::nullopt;
    auto line = findKey(*sectionLine, toCodePage(key));
    if (!line) return std::nullopt;
    // keyLine succeeds here because findKey matched this very line through it.
    std::string_view raw = keyLine(lines_[*line].text)->value;
    // Cut at NUL and trimmed before the quotes are checked, so exactly one pair is removed,
    // mirroring encodeValue.
    raw = trim(raw.substr(0, raw.find('\0')));
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
        raw = raw.substr(1, raw.size() - 2);
    }
    // The decoded text is cut to kMaxValueLength characters, not bytes.
    return cutToCharacters(fromCodePage(raw), kMaxValueLength);
}

std::optional<std::string> IniFile::presentValue(std::string_view section,
                                                 std::string_view key) const {
    std::optional<std::string> found = value(section, key);
    if (found && found->empty()) return std::nullopt;
    return found;
}

void IniFile::setValue(std::string_view section, std::string_view key, std::string_view value) {
    std::string sectionBytes = toCodePage(section);
    std::string keyBytes = toCodePage(key);
    std::string text = keyBytes + "=" + encodeValue(value);
    std::string end = newLineEnd();

    auto sectionLine = findSection(sectionBytes);
    if (sectionLine) {
        if (auto line = findKey(*sectionLine, keyBytes)) {
            // Only the text is replaced; the line keeps its original line end.
            lines_[*line].text = std::move(text);
            return;
        }
        std::size_t at = sectionEnd(*sectionLine);
        // at - 1 is the section's last content line or its header; if it was the file's
        // unterminated last line it gets an end, so the new line does not join it.
        if (lines_[at - 1].end.empty()) lines_[at - 1].end = end;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), end});
        return;
    }
    // Same reason: without this the new header would be appended to the text of the last line.
    if (!lines_.empty() && lines_.back().end.empty()) lines_.back().end = end;
    lines_.push_back(Line{"[" + sectionBytes + "]", end});
    lines_.push_back(Line{std::move(text), end});
}

std::string IniFile::bytes() const {
    std::string out;
    for (const Line& line : lines_)
        out += line.text + line.end;
    return out;
}

std::optional<std::string> readIniValue(const fs::path& file, std::string_view section,
                                        std::string_view key) {
    IniFile ini;
    // Both a load failure and a missing file end as nullopt, the latter through value() on an
    // empty file.
    if (!IniFile::load(findPathIgnoringCase(file), ini)) return std::nullopt;
    return ini.value(section, key);
}

bool readIniInto(const fs::path& file, std::string_view section, std::string_view key,
                 std::string& value) {
    std::optional<std::string> read = readIniValue(file, section, key);
    // An empty value counts as absent, so the caller's value stays.
    if (!read || read->empty()) return false;
    value = std::move(*read);
    return true;
}

IoResult writeIniValue(const fs::path& file, std::string_view section, std::string_view key,
                       std::string_view value, IniWriteOptions options) {
    return updateIniFile(
        file, [&](IniFile& ini) { ini.setValue(section, key, value); }, options);
}

}  // namespace quillor
