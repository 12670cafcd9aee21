// The image data update without windows: the lists, the reject list and the downloads, with the
// network replaced by a table of answers.
#include "update/image_update.h"

#include <gtest/gtest.h>

#include <map>

#include "shell/codepage.h"
#include "shell/ini.h"
#include "shell/settings.h"
#include "shell/temp_dir.h"
#include "support/recording_platform.h"
#include "update/downloader.h"
#include "update/image_lists.h"

namespace quillor {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::RecordingPlatform;
using testing::TempDir;
using testing::writeBytes;

// Answers as a server would from a table of URLs; anything else fails. A picture is what starts
// like a GIF.
class ServedFiles : public Downloader {
  public:
    std::map<std::string, std::string> files;
    std::vector<std::string> asked;

    std::optional<std::string> fetch(const std::string& url) override {
        asked.push_back(url);
        auto found = files.find(url);
        if (found == files.end()) return std::nullopt;
        return found->second;
    }
    bool isPicture(const std::string& bytes) override { return bytes.rfind("GIF8", 0) == 0; }
};

const std::string kStore = "http://127.0.0.1:1/data/";

class ImageUpdate : public ::testing::Test {
  protected:
    ImageUpdate() {
        fs::create_directories(home.path() / "conf");
        fs::create_directories(folder());
        s.deskConf = kStore + "bg.conf";
        s.charConf = kStore + "head.csv";
        s.storePath = kStore;
        s.soundPerson = "010";
        s.characterCount = 3;
    }

    fs::path folder() const { return downloadFolder(home.path()); }
    void serve(const std::string& name, const std::string& bytes) {
        net.files[kStore + (name == "bg.conf" || name == "head.csv" ? "" : "/") + name] = bytes;
    }
    std::string dataList(const char* key) const {
        return readIniValue(dataListPath(home.path()), "Reg", key).value_or("<none>");
    }
    std::vector<std::string> backgrounds() const {
        return {s.backgroundList.begin(), s.backgroundList.end()};
    }

    TempDir home;
    Session s;
    ImageUpdateRecords records;
    RecordingPlatform platform;
    ServedFiles net;
    std::vector<std::pair<int, fs::path>> added;
    int steps = 0;
    ImageUpdateContext context{
        s,
        records,
        platform,
        net,
        home.path(),
        [this] { ++steps; },
        [this](int n, const fs::path& file) { added.emplace_back(n, file); }};
};

TEST(ImageLists, LinesFieldsNumbersAndNames) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(splitLines("a\nb\n"), (Lines{"a", "b"}));
    EXPECT_EQ(splitLines("a\nb"), (Lines{"a"}));  // a last line without LF is dropped
    EXPECT_EQ(splitLines("a\n\nb\n"), (Lines{"a", "", "b"}));
    EXPECT_EQ(splitLines("\n"), Lines{});  // fewer than two characters left
    EXPECT_EQ(splitFields("a,b,,c"), (Lines{"a", "b", "", "c"}));
    EXPECT_EQ(splitFields("a,"), (Lines{"a", ""}));
    EXPECT_EQ(splitFields(""), Lines{""});

    EXPECT_EQ(characterNumber("26.gif"), 26);
    EXPECT_EQ(characterNumber("03.gif"), 3);
    EXPECT_EQ(characterNumber("7.b.gif"), 7);
    EXPECT_EQ(characterNumber("x.gif"), 0);
    EXPECT_EQ(characterNumber("26"), std::nullopt);

    for (const char* good : {"blue.gif", "a..b.gif", "桜.gif", ".gif"})
        EXPECT_TRUE(isSafeFileName(good)) << good;
    for (const char* bad : {"", ".", "..", "../x.gif", "a/b.gif", "a\\b.gif", "C:x.gif",
                            "/etc/x.gif", "a?.gif", "a*.gif", "a|b", "a<b", "a\"b", "a.gif\r"})
        EXPECT_FALSE(isSafeFileName(bad)) << bad;
}

TEST_F(ImageUpdate, RejectListFollowsTheLoginId) {
    writeBytes(folder() / "head.csv",
               toCodePage("ファイル,声,選択,限定,ID\n"
                          "00.gif,0,1,0\n"
                          "03.gif,1,0\n"              // unavailable to everybody
                          "05.gif,0,1,1,alice,bob\n"  // restricted to two ids
                          "06.gif,1,1,1,alice,\n"     // an empty id allows nobody
                          "noname,1,0\n"              // no "." in the name: no number
                          "08.gif,1,1\n"));           // no restriction field: open
    struct Case {
        const char* loginId;
        const char* rejectHead;
    };
    for (const Case& c :
         {Case{"alice", ";3"}, Case{"bob", ";3;6"}, Case{"carol", ";3;5;6"}, Case{"", ";3;5;6"}}) {
        s.currentUser.loginId = c.loginId;
        loadRejectList(s, records, platform, home.path());
        EXPECT_EQ(s.rejectHead, c.rejectHead) << c.loginId;
        EXPECT_EQ(dataList("rejectHead"), c.rejectHead) << c.loginId;
        EXPECT_EQ(records.rejectCount, static_cast<int16_t>(records.rejectList.size()));
        EXPECT_EQ(records.characterEntryCount, 6);
    }
    EXPECT_EQ(records.characterEntries[3].allowedIds, (std::vector<std::string>{"alice", "bob"}));
    EXPECT_TRUE(isRejected(records, 5));
    EXPECT_FALSE(isRejected(records, 8));
    EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(ImageUpdate, BackgroundsReplaceOldFilesOnlyWithWholePictures) {
    writeBytes(folder() / "a.gif", "GIF8-old-a");
    writeBytes(folder() / "b.gif", "GIF8-old-b");
    serve("bg.conf", "a.gif\nb.gif\nc.gif\nd.gif\n");
    serve("bg/a.gif", "GIF8-new-a");
    serve("bg/b.gif", "<html>not found</html>");  // answered, but not a picture
    serve("bg/c.gif", "GIF8-new-c");              // d.gif is not served at all

    updateBackgrounds(context);

    EXPECT_EQ(backgrounds(), (std::vector<std::string>{"a.gif", "b.gif", "c.gif", "d.gif"}));
    EXPECT_EQ(readBytes(folder() / "a.gif"), "GIF8-new-a");
    EXPECT_EQ(readBytes(folder() / "b.gif"), "GIF8-old-b");
    EXPECT_EQ(readBytes(folder() / "c.gif"), "GIF8-new-c");
    EXPECT_FALSE(fs::exists(folder() / "d.gif"));
    EXPECT_EQ(readBytes(folder() / "bg.conf"), "a.gif\nb.gif\nc.gif\nd.gif\n");
    // The store path is joined to the name with "/", as the server expects.
    EXPECT_EQ(net.asked[1], kStore + "/bg/a.gif");
    EXPECT_GT(steps, 5);
    // Nothing but the lists and the pictures was left in the folder.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder()))
        ++files;
    EXPECT_EQ(files, 4);
}

TEST_F(ImageUpdate, ThirteenBackgroundsEmptyTheListAndFetchNothing) {
    s.backgroundList.resize(1);
    s.backgroundList[1] = "old.gif";
    std::string list;
    for (int i = 1; i <= 13; ++i)
        list += "bg" + std::to_string(i) + ".gif\n";
    serve("bg.conf", list);
    updateBackgrounds(context);
    EXPECT_TRUE(s.backgroundList.empty());
    EXPECT_EQ(net.asked, std::vector<std::string>{s.deskConf});

    // Twelve are still a list.
    serve("bg.conf", list.substr(0, list.rfind("bg13")));
    updateBackgrounds(context);
    EXPECT_EQ(s.backgroundList.size(), 12u);
}

TEST_F(ImageUpdate, AFailedListFetchKeepsTheListBeforeIt) {
    s.backgroundList.resize(1);
    s.backgroundList[1] = "kept.gif";
    serve("bg/kept.gif", "GIF8-kept");
    updateBackgrounds(context);
    EXPECT_EQ(backgrounds(), std::vector<std::string>{"kept.gif"});
    EXPECT_EQ(readBytes(folder() / "kept.gif"), "GIF8-kept");
}

TEST_F(ImageUpdate, HostileNamesWriteNothingOutsideTheDownloadFolder) {
    serve("bg.conf", "../x.gif\n..\n/tmp/x.gif\nsub/x.gif\nC:x.gif\nok.gif\n");
    serve("head.csv", "file,voice,available\n03/../../y.gif,1,1\n04.gif,0,1\n");
    // Every address the names could make is answered, so only the names can keep a file out.
    for (const char* name : {"bg/../x.gif", "bg/..", "bg//tmp/x.gif", "bg/sub/x.gif", "bg/C:x.gif",
                             "bg/ok.gif", "head/03/../../y.gif", "head/04.gif"})
        serve(name, "GIF8-picture");
    s.currentUser.loginId = "alice";

    updateBackgrounds(context);
    updateCharacters(context);

    EXPECT_EQ(backgrounds(), std::vector<std::string>{"ok.gif"});
    for (const std::string& url : net.asked)
        EXPECT_EQ(url.find(".."), std::string::npos) << url;
    std::vector<std::string> outside;
    for (const auto& entry : fs::recursive_directory_iterator(home.path()))
        if (entry.is_regular_file() && entry.path().parent_path() != folder() &&
            entry.path().filename() != "mjlist.ini")
            outside.push_back(entry.path().string());
    EXPECT_EQ(outside, std::vector<std::string>{});
    // The character with the bad name still counts, so the later ones keep their numbers.
    EXPECT_EQ(s.soundPerson, "01010");
    EXPECT_TRUE(fs::exists(folder() / "04.gif"));
    ASSERT_EQ(added.size(), 2u);
    EXPECT_TRUE(added[0].second.empty());
    EXPECT_EQ(added[1].first, 4);
}

TEST_F(ImageUpdate, NewCharactersGetTheirVoiceAndPictureOrAreMarkedUnavailable) {
    s.currentUser.loginId = "alice";
    writeBytes(folder() / "head.csv", "file\n");  // an older list
    serve("head.csv",
          "file,voice,available,restricted,logins\n"
          "00.gif,0,1,0\n01.gif,1,1,0\n02.gif,0,1,0\n"
          "03.gif,1,1,0\n"
          "04.gif,0,0\n"        // unavailable: "2", not fetched
          "05.gif,0,1,1,bob\n"  // for another user only: "2"
          "06.gif,1,1,1,bob,alice\n"
          "07.gif,0,1,0\n"    // counted even though its picture cannot be had
          "08.gif,x,1,0\n");  // a voice that is neither 0 nor 1 counts as female
    for (const char* name :
         {"head/03.gif", "head/04.gif", "head/05.gif", "head/06.gif", "head/08.gif"})
        serve(name, std::string("GIF8-") + name);

    updateCharacters(context);

    EXPECT_EQ(s.soundPerson, "010122100");
    EXPECT_EQ(s.characterCount, 9);
    EXPECT_EQ(dataList("soundPerson"), "010122100");
    EXPECT_EQ(dataList("rejectHead"), ";4;5");
    EXPECT_EQ(readBytes(folder() / "06.gif"), "GIF8-head/06.gif");
    for (const char* absent : {"04.gif", "05.gif", "07.gif"})
        EXPECT_FALSE(fs::exists(folder() / absent)) << absent;
    for (const char* never : {"head/00.gif", "head/04.gif", "head/05.gif"})
        EXPECT_EQ(std::count(net.asked.begin(), net.asked.end(), kStore + "/" + never), 0) << never;
    // Every new character gets its slot; only the fetched ones come with a picture.
    std::vector<int> numbers, withPicture;
    for (const auto& [n, file] : added) {
        numbers.push_back(n);
        if (!file.empty() && fs::exists(file)) withPicture.push_back(n);
    }
    EXPECT_EQ(numbers, (std::vector<int>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(withPicture, (std::vector<int>{3, 6, 8}));

    // Nothing new the second time.
    added.clear();
    updateCharacters(context);
    EXPECT_EQ(s.soundPerson, "010122100");
    EXPECT_TRUE(added.empty());
}

TEST_F(ImageUpdate, AFailingSettingsFileIsReportedOnce) {
    s.currentUser.loginId = "alice";
    serve("head.csv", "file\n03.gif,1,1,0\n04.gif,1,1,0\n05.gif,1,1,0\n");
    fs::remove_all(home.path() / "conf");
    writeBytes(home.path() / "conf", "a file where the folder should be");
    updateCharacters(context);
    EXPECT_EQ(s.soundPerson, "010111");
    // One box for the reject list, one for the voice digits.
    ASSERT_EQ(platform.boxes.size(), 2u);
    EXPECT_EQ(platform.boxes[1].text.rfind("Error", 0), 0u);
}

}  // namespace
}  // namespace quillor
