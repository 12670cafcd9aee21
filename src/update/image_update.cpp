/*
 * Runs the image data update: the background list and its pictures first, then the character list.
 * All fetches go through context.downloader into the download folder, and each is written with
 * writeFileAtomically. loadRejectList fills the one-based character entries from the local
 * head.csv, and updateCharacters reads them after calling it. Each character numbered at or above
 * characterCount adds one digit to soundPerson and, when it may be chosen, a fetched picture. The
 * reject list and soundPerson are saved to the data list file under [Reg].
 */
#include "update/image_update.h"

#include <algorithm>

#include "shell/ini.h"
#include "shell/platform.h"
#include "shell/settings.h"
#include "update/downloader.h"
#include "update/image_lists.h"

namespace quillor {
namespace fs = std::filesystem;

namespace {

// A bg.conf with more lines than this empties the background list instead of taking part of it.
constexpr std::size_t kMaxBackgrounds = 12;

// The digit a new character adds to soundPerson: one character per character, so the digits stay
// in step with the character numbers whatever the list holds.
char voiceDigit(const std::string& voice) {
    // Any voice other than "1", the empty string included, gives '0'.
    return voice == "1" ? '1' : '0';
}

// A restricted entry is open only to listed ids. An empty id never matches, so an empty login id
// cannot choose it.
bool mayChoose(const CharacterEntry& entry, const std::string& loginId) {
    if (entry.available != "1") return false;
    if (entry.restricted != "1") return true;
    return std::any_of(entry.allowedIds.begin(), entry.allowedIds.end(),
                       [&](const std::string& id) { return !id.empty() && id == loginId; });
}

void clearEntries(ImageUpdateRecords& records) {
    records.characterEntries.resize(0);
    records.characterEntryCount = 0;
}

}  // namespace

fs::path downloadFolder(const fs::path& programDir) {
    return programDir / "image" / "newImg" / "change";
}

bool downloadFile(ImageUpdateContext& context, const std::string& base, const std::string& name,
                  bool join) {
    const std::size_t slash = name.find('/');
    // Only the part after the first '/' is checked. "bg/a/b.gif" leaves "a/b.gif", which fails
    // isSafeFileName, so nothing is fetched.
    const std::string local = slash == std::string::npos ? name : name.substr(slash + 1);
    if (!isSafeFileName(local)) return false;
    std::optional<std::string> bytes = context.downloader.fetch(join ? base + "/" + name : base);
    if (!bytes) return false;
    // Joined names are the pictures under the store path; the lists come alone.
    if (join && !context.downloader.isPicture(*bytes)) return false;
    const fs::path folder = downloadFolder(context.programDir);
    std::error_code error;
    fs::create_directories(folder, error);
    const fs::path target = folder / local;
    if (fs::exists(target, error)) context.stepProgress();
    // The result is true only when the IoResult from writeFileAtomically converts to true.
    return static_cast<bool>(writeFileAtomically(target, *bytes));
}

void updateBackgrounds(ImageUpdateContext& context) {
    Session& s = context.session;
    const bool fetched = downloadFile(context, s.deskConf, "bg.conf", false);
    context.stepProgress();
    // If bg.conf could not be fetched, the previous backgroundList is kept and its pictures are
    // fetched again.
    if (fetched) {
        const std::vector<std::string> lines =
            splitLines(readTextFile(downloadFolder(context.programDir) / "bg.conf"));
        context.stepProgress();
        // For example, 13 lines clear the list, and the return skips every background download.
        if (lines.size() > kMaxBackgrounds) {
            s.backgroundList.resize(0);
            return;
        }
        std::vector<std::string> names;
        // isSafeFileName also drops empty lines, so the empty check below matters only for a list
        // kept from before.
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(names), isSafeFileName);
        s.backgroundList.resize(names.size());
        std::copy(names.begin(), names.end(), s.backgroundList.begin());
    }
    // Download failures are ignored; each name advances progress once.
    for (const std::string& name : s.backgroundList) {
        if (name.empty()) continue;
        downloadFile(context, s.storePath, "bg/" + name, true);
        context.stepProgress();
    }
}

void loadRejectList(Session& session, ImageUpdateRecords& records, Platform& platform,
                    const fs::path& programDir) {
    const std::vector<std::string> lines =
        splitLines(readTextFile(downloadFolder(programDir) / "head.csv"));
    records.rejectList.clear();
    records.rejectCount = 0;
    // With 3 lines, count is 2 and the entries go to characterEntries[1] and [2].
    const std::size_t count = lines.empty() ? 0 : lines.size() - 1;  // line 0 is the header
    // When the list is too long, the reject list stays empty and rejectHead is neither changed nor
    // written.
    if (count > ImageUpdateRecords::kMaxCharacterEntries) {
        clearEntries(records);
        return;
    }
    records.characterEntries.resize(count);
    for (std::size_t i = 1; i <= count; ++i) {
        std::vector<std::string> fields = splitFields(lines[i]);
        // Padding to four fields makes short lines read as empty strings. Fields past the fourth
        // become allowed ids.
        fields.resize(std::max<std::size_t>(fields.size(), 4));
        CharacterEntry& entry = records.characterEntries[i];
        entry = {fields[0], fields[1], fields[2], fields[3],
                 std::vector<std::string>(fields.begin() + 4, fields.end())};
        const std::optional<int> number = characterNumber(entry.file);
        // A file name with no '.' has no number and never goes on the reject list.
        if (number && !mayChoose(entry, session.currentUser.loginId))
            records.rejectList.push_back(std::to_string(*number));
    }
    // count is at most 1000 here, so it fits int16_t.
    records.characterEntryCount = static_cast<int16_t>(count);
    records.rejectCount = static_cast<int16_t>(records.rejectList.size());

    // Rejected numbers 3 and 7 give ";3;7"; no rejected numbers give an empty value.
    session.rejectHead.clear();
    for (const std::string& number : records.rejectList)
        session.rejectHead += ";" + number;
    reportWriteFailure(
        platform, writeIniValue(dataListPath(programDir), "Reg", "rejectHead", session.rejectHead));
}

void updateCharacters(ImageUpdateContext& context) {
    Session& s = context.session;
    ImageUpdateRecords& records = context.records;
    // The fetch result is not checked. If the download fails, an existing local head.csv is still
    // read.
    downloadFile(context, s.charConf, "head.csv", false);
    context.stepProgress();
    clearEntries(records);
    loadRejectList(s, records, context.platform, context.programDir);

    bool writeReported = false;
    int n = 0;  // a name without "." keeps the number of the entry before it
    for (std::size_t i = 1; i <= static_cast<std::size_t>(records.characterEntryCount); ++i) {
        const CharacterEntry& entry = records.characterEntries[i];
        if (entry.file.empty()) continue;
        if (std::optional<int> number = characterNumber(entry.file)) n = *number;
        // characterCount grows by one per new entry, not to n + 1. From 5, numbers 5 and 9 leave
        // it at 7.
        if (n >= s.characterCount) {
            ++s.characterCount;
            fs::path picture;
            // A rejected character gets the digit '2' and no download, and its picture path stays
            // empty.
            if (!isRejected(records, n)) {
                s.soundPerson += voiceDigit(entry.voice);
                // The picture path is passed on only when the download wrote the file.
                if (downloadFile(context, s.storePath, "head/" + entry.file, true))
                    picture = downloadFolder(context.programDir) / entry.file;
                context.stepProgress();
            } else {
                s.soundPerson += '2';
            }
            context.characterAdded(n, picture);
            context.stepProgress();
            // Written after every new character, so an interrupted update leaves the digits in
            // step with the pictures; a failing file is reported once, not once a character.
            IoResult written = writeIniValue(dataListPath(context.programDir), "Reg", "soundPerson",
                                             s.soundPerson);
            // writeReported is set from the negated result of reportWriteFailure. Once it is true,
            // later failures are not reported.
            if (!written && !writeReported)
                writeReported = !reportWriteFailure(context.platform, written);
        }
    }
}

// The match is on text, so 7 matches "7" but never "07". This works because rejectList holds
// std::to_string forms.
bool isRejected(const ImageUpdateRecords& records, int number) {
    const std::string text = std::to_string(number);
    return std::find(records.rejectList.begin(), records.rejectList.end(), text) !=
           records.rejectList.end();
}

}  // namespace quillor
