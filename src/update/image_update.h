#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shell/one_based.h"
#include "shell/session.h"

namespace quillor {

class Downloader;
class Platform;

// One line of "head.csv" after its header.
struct CharacterEntry {
    std::string file;
    std::string voice;       // "0" female, "1" male
    std::string available;   // "1" when the character can be chosen
    std::string restricted;  // "1" when only `allowedIds` may choose it
    std::vector<std::string> allowedIds;
};

// The records of the image data update.
struct ImageUpdateRecords {
    static constexpr std::size_t kMaxCharacterEntries = 1000;

    OneBased<CharacterEntry> characterEntries;
    int16_t characterEntryCount = 0;
    // Numbers (decimal, no leading zeros) of the characters the current user may not choose.
    std::vector<std::string> rejectList;
    int16_t rejectCount = 0;
    bool blnUpdateDone = false;
};

// Where every downloaded file goes; it also holds the built-in background and the character
// pictures.
std::filesystem::path downloadFolder(const std::filesystem::path& programDir);

// Everything one run of the update works with. `stepProgress` advances the progress window;
// `characterAdded` gets the number of each new character and its picture file (empty when the
// character cannot be chosen or its picture could not be had).
struct ImageUpdateContext {
    Session& session;
    ImageUpdateRecords& records;
    Platform& platform;
    Downloader& downloader;
    std::filesystem::path programDir;
    std::function<void()> stepProgress = [] {};
    std::function<void(int, const std::filesystem::path&)> characterAdded =
        [](int, const std::filesystem::path&) {};
};

// Fetches `base` + "/" + `name` (join) or `base` alone into the download folder under `name`
// without its first folder ("bg/a.gif" -> "a.gif"). The old file is replaced only by a complete
// download, and a picture (join) only by bytes that decode. A name that would leave the folder is
// not fetched. Returns whether the file was written.
bool downloadFile(ImageUpdateContext& context, const std::string& base, const std::string& name,
                  bool join);

// Fetches "bg.conf" and takes it as the background list (at most 12 names; names that cannot be a
// file of the download folder are left out), then fetches every background it names.
void updateBackgrounds(ImageUpdateContext& context);

// Reads the local "head.csv" into the character entries and works out which characters the
// current login id may not choose; the result is also written as [Reg] rejectHead.
void loadRejectList(Session& session, ImageUpdateRecords& records, Platform& platform,
                    const std::filesystem::path& programDir);

// Fetches "head.csv", then counts every character above the known ones: its voice (or "2" when
// it cannot be chosen) is appended to soundPerson, and the picture of a choosable one is fetched.
void updateCharacters(ImageUpdateContext& context);

// Whether `number` is in the reject list.
bool isRejected(const ImageUpdateRecords& records, int number);

}  // namespace quillor
