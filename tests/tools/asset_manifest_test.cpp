// The manifest is the one list of pictures and sounds: everything in it exists in the program
// directory after the build, at the size its place asks for, and every path the client code names
// is in it.
#include "manifest.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

using quillor::assets::Manifest;
using quillor::assets::parseManifest;
using quillor::assets::readManifest;
namespace fs = std::filesystem;

namespace {

// The environment variable wins when it is set and not empty; otherwise the compiled-in default is
// used, so the tests can be pointed at another tree without rebuilding.
std::string sourceDir() {
    const char* value = std::getenv("QUILLOR_SOURCE_DIR");
    return value && *value ? value : QUILLOR_SOURCE_DIR_DEFAULT;
}

// The same rule as sourceDir: a non-empty environment value wins over the built-in default.
std::string programDir() {
    const char* value = std::getenv("QUILLOR_PROGRAM_DIR");
    return value && *value ? value : QUILLOR_PROGRAM_DIR_DEFAULT;
}

// Every test reads and parses the manifest afresh from the source tree, so no test sees another's
// state.
Manifest shippedManifest() {
    return readManifest(sourceDir() + "/tools/assets/manifest.txt");
}

// The whole file as raw bytes; a file that cannot be opened yields an empty string instead of an
// error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// String literals of C++ source, comments skipped, escapes resolved enough for paths ("\\" -> "\").
std::vector<std::string> stringLiterals(const std::string& src) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < src.size()) {
        if (src.compare(i, 2, "//") == 0) {
            // The newline itself is left in place and passed over by the final else branch on the
            // next pass.
            i = src.find('\n', i);
            // A line comment that ends the text without a newline ends the scan.
            if (i == std::string::npos) break;
        } else if (src.compare(i, 2, "/*") == 0) {
            i = src.find("*/", i + 2);
            // An unterminated block comment also ends the scan, and nothing after it is collected.
            if (i == std::string::npos) break;
            i += 2;
        } else if (src[i] == '\'') {
            // a character literal such as '"' must not open a string
            ++i;
            // A backslash skips two characters, so '\'' and '\\' do not end the literal early.
            while (i < src.size() && src[i] != '\'')
                i += src[i] == '\\' ? 2 : 1;
            ++i;
        } else if (src[i] == '"') {
            std::string literal;
            ++i;
            while (i < src.size() && src[i] != '"') {
                // A backslash is dropped and the next character kept verbatim: "\\" gives "\" and
                // "\"" gives a quote, but "\n" gives a plain "n", which is enough for paths.
                if (src[i] == '\\' && i + 1 < src.size()) ++i;
                literal += src[i++];
            }
            // Steps past the closing quote, so the next pass starts after the literal.
            ++i;
            out.push_back(literal);
        } else {
            ++i;
        }
    }
    return out;
}

bool mentionsAsset(const std::string& s) {
    static const std::regex pattern(
        R"((\.(gif|wav|mid|jpg|png)($|[^A-Za-z]))|(^[\\/]?(image|sound)[\\/]))", std::regex::icase);
    // Finds an asset extension not followed by a letter (so ".gif" and ".gif\"" count, ".gifx"
    // does not), or an image/ or sound/ folder at the start with an optional leading slash; icase
    // makes ".WAV" count as well.
    return std::regex_search(s, pattern);
}

// A literal may be a whole path, a file name joined to a folder later, or a piece of a path built
// at run time ("image/action", "S.gif"); printf/Qt placeholders (%1, %d, {}) stand for anything.
bool literalKnown(std::string literal, const std::vector<std::string>& paths) {
    // Backslashes become slashes and leading slashes are stripped, so "\image\a.gif" and
    // "/image/a.gif" both compare as "image/a.gif".
    std::replace(literal.begin(), literal.end(), '\\', '/');
    while (!literal.empty() && literal.front() == '/')
        literal.erase(0, 1);
    std::string pattern;
    for (std::size_t i = 0; i < literal.size(); ++i) {
        // A '%' followed by a letter or digit, such as "%1" or "%d", becomes ".*" and both
        // characters are used up; "{}" is handled the same way below, and every other regex
        // special character is escaped.
        if (literal[i] == '%' && i + 1 < literal.size() &&
            std::isalnum(static_cast<unsigned char>(literal[i + 1]))) {
            pattern += ".*";
            ++i;
        } else if (literal.compare(i, 2, "{}") == 0) {
            pattern += ".*";
            ++i;
        } else if (std::string("\\^$.|?*+()[]{}").find(literal[i]) != std::string::npos) {
            pattern += std::string("\\") + literal[i];
        } else {
            pattern += literal[i];
        }
    }
    // The extension test here is case-sensitive, so "sound/man/pon.WAV" is not a whole path; it
    // falls through to the piece search, whose regex is also case-sensitive, and is reported.
    const bool wholePath = (literal.rfind("image/", 0) == 0 || literal.rfind("sound/", 0) == 0) &&
                           std::regex_search(literal, std::regex(R"(\.(gif|wav|MID)$)"));
    const bool fileName = literal.find('/') == std::string::npos &&
                          std::regex_search(literal, std::regex(R"(\.\w+$)"));
    // whole paths match exactly, file names (or their tails like "S.gif") end a path, pieces occur
    // in one
    const std::regex re(wholePath ? "^" + pattern + "$" : fileName ? pattern + "$" : pattern);
    for (const auto& path : paths)
        if (std::regex_search(path, re)) return true;
    return false;
}

std::vector<std::string> unknownLiterals(const std::string& source,
                                         const std::vector<std::string>& paths) {
    std::vector<std::string> unknown;
    for (const auto& literal : stringLiterals(source))
        if (mentionsAsset(literal) && !literalKnown(literal, paths)) unknown.push_back(literal);
    return unknown;
}

// The loudest sample of a 16-bit PCM wave file, 0 when it has no data chunk.
int peakLevel(const std::string& wave) {
    // Skips the 12-byte RIFF header ("RIFF", the file size and "WAVE") to reach the first chunk.
    std::size_t at = 12;
    while (at + 8 <= wave.size()) {
        // Chunk sizes are 32-bit little-endian, read byte by byte so the host's byte order does
        // not matter.
        const auto size = std::size_t(std::uint8_t(wave[at + 4])) |
                          std::size_t(std::uint8_t(wave[at + 5])) << 8 |
                          std::size_t(std::uint8_t(wave[at + 6])) << 16 |
                          std::size_t(std::uint8_t(wave[at + 7])) << 24;
        if (wave.compare(at, 4, "data") == 0) {
            int peak = 0;
            // Stops at the declared chunk end or the end of the string, whichever is sooner, and
            // reads only whole two-byte samples.
            for (std::size_t i = at + 8; i + 1 < std::min(wave.size(), at + 8 + size); i += 2)
                peak = std::max(peak, std::abs(int(std::int16_t(std::uint8_t(wave[i]) |
                                                                std::uint8_t(wave[i + 1]) << 8))));
            return peak;
        }
        // Chunks are padded to an even length, so a chunk with size 5 moves the cursor 8 + 5 + 1 =
        // 14 bytes.
        at += 8 + size + (size & 1);
    }
    return 0;
}

std::vector<std::string> pathsOf(const Manifest& manifest) {
    std::vector<std::string> paths;
    for (const auto& e : manifest.entries)
        paths.push_back(e.path);
    return paths;
}

}  // namespace

TEST(AssetManifest, EveryFileExistsAtItsSize) {
    const Manifest manifest = shippedManifest();
    // The message is only built when the assertion fails, that is when errors is not empty, so
    // front() always has an element.
    ASSERT_TRUE(manifest.errors.empty()) << manifest.errors.front();
    const fs::path program = programDir();
    int pictures = 0;
    for (const auto& entry : manifest.entries) {
        SCOPED_TRACE(entry.path);
        const fs::path file = program / entry.path;
        // ASSERT ends the whole test at the first missing file; the trace names which one.
        ASSERT_TRUE(fs::is_regular_file(file));
        if (entry.isPicture()) {
            int error = 0;
            GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
            ASSERT_NE(gif, nullptr) << GifErrorString(error);
            EXPECT_EQ(DGifSlurp(gif), GIF_OK);
            // the picture is three times the pixel size of its place: twips / 15 * 3
            EXPECT_EQ(gif->SWidth * 15, *entry.widthTwips * 3);
            EXPECT_EQ(gif->SHeight * 15, *entry.heightTwips * 3);
            // Exactly one frame, so animated files are rejected.
            EXPECT_EQ(gif->ImageCount, 1);
            DGifCloseFile(gif, &error);
            ++pictures;
        } else {
            const std::string bytes = readFile(file);
            if (entry.path.ends_with(".wav")) {
                // 44 bytes is the size of a canonical PCM header, so anything larger can hold at
                // least one sample.
                ASSERT_GT(bytes.size(), 44u);
                EXPECT_EQ(bytes.substr(0, 4), "RIFF");
                EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
                // a voice that failed to speak would still be a valid, silent file
                EXPECT_GT(peakLevel(bytes), 3000);
            } else {
                // Everything that is neither a picture nor ".wav" must start with the MIDI header
                // "MThd".
                EXPECT_EQ(bytes.substr(0, 4), "MThd");
            }
        }
    }
    // A floor on the count, so a manifest that lost most of its pictures fails here even when what
    // remains is valid.
    EXPECT_GT(pictures, 300);
}

// The client builds tile, digit and action paths from numbers, so no literal shows them whole.
TEST(AssetManifest, HoldsEveryComputedPictureName) {
    const auto paths = pathsOf(shippedManifest());
    const std::set<std::string> have(paths.begin(), paths.end());
    std::vector<std::string> wanted;
    const std::map<int, std::string> honours{{31, "dong"}, {33, "nan"}, {35, "xi"},   {37, "bei"},
                                             {41, "bai"},  {43, "fa"},  {45, "zhong"}};
    std::map<int, std::string> stems(honours);
    // The comma operator sets three stems for each n: codes 1-9 are "ww", 11-19 "pin" and 21-29
    // "ss", so code 12 with view "T" gives "image/12pinT.gif".
    for (int n = 1; n <= 9; ++n)
        stems[n] = "ww", stems[10 + n] = "pin", stems[20 + n] = "ss";
    for (const auto& [code, stem] : stems)
        for (const char* view : {"s", "T", "D", "L", "R"})
            wanted.push_back("image/" + std::to_string(code) + stem + view + ".gif");
    // Each digit is wanted both alone and with a leading zero, for example "image/7.gif" and
    // "image/07.gif".
    for (int d = 0; d <= 9; ++d) {
        wanted.push_back("image/" + std::to_string(d) + ".gif");
        wanted.push_back("image/0" + std::to_string(d) + ".gif");
    }
    for (int k : {1, 2, 3, 4, 5, 6, 7, 10, 14})
        wanted.push_back("image/action" + std::to_string(k) + ".gif");
    for (int k : {1, 2, 3, 4, 5, 6, 7})
        wanted.push_back("image/action" + std::to_string(k) + "S.gif");
    for (const char* wind : {"east", "south", "west", "north"})
        for (const char* suffix : {"", "_red", "_m", "_m_r"})
            wanted.push_back(std::string("image/newImg/game/") + wind + suffix + ".gif");
    for (int seat = 1; seat <= 4; ++seat) {
        wanted.push_back("image/newImg/game/e0" + std::to_string(seat) + ".gif");
        wanted.push_back("image/newImg/game/s0" + std::to_string(seat) + ".gif");
        wanted.push_back("image/newImg/waiting/0" + std::to_string(seat) + "wait_on.gif");
        wanted.push_back("image/newImg/waiting/0" + std::to_string(seat) + "wait_off.gif");
        wanted.push_back("image/newImg/game/point_window/" + std::to_string(seat) + "_e.gif");
    }
    for (int state = 0; state <= 4; ++state)
        wanted.push_back("image/newImg/robby/A0" + std::to_string(state) + ".gif");
    for (const char* level : {"beginner", "middle", "upper", "s_upper"}) {
        wanted.push_back(std::string("image/newImg/robby/tab_on_") + level + ".gif");
        wanted.push_back(std::string("image/newImg/robby/tab_off_") + level + ".gif");
        wanted.push_back(std::string("image/newImg/waiting/room_") + level + ".gif");
    }
    for (const char* character : {"00", "01", "02", "0100"})
        wanted.push_back(std::string("image/newImg/change/") + character + ".gif");
    for (const char* folder : {"man", "woman"})
        for (const char* voice :
             {"getpai", "droppai", "reach", "chi", "pon", "kan", "ron", "tumo", "chonbo", "end"})
            wanted.push_back(std::string("sound/") + folder + "/" + voice + ".wav");
    for (const auto& path : wanted)
        EXPECT_TRUE(have.count(path)) << path;
}

TEST(AssetManifest, EveryPathLiteralOfTheClientIsListed) {
    const auto paths = pathsOf(shippedManifest());
    const fs::path src = fs::path(sourceDir()) / "src";
    int files = 0;
    for (const auto& item : fs::recursive_directory_iterator(src)) {
        const auto ext = item.path().extension();
        // Only .cpp and .h files under src are scanned; each unknown literal is reported
        // separately without stopping the test.
        if (!item.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        ++files;
        for (const auto& literal : unknownLiterals(readFile(item.path()), paths))
            ADD_FAILURE() << item.path().string() << ": \"" << literal
                          << "\" is not in tools/assets/manifest.txt";
    }
    // Guards against a wrong source folder, where an empty scan would otherwise pass.
    EXPECT_GT(files, 0);
}

// The scan itself: it must catch a misspelt or unlisted name and let real ones through.
TEST(AssetManifest, LiteralScanSeparatesKnownFromUnknown) {
    const std::vector<std::string> paths{
        "image/newImg/robby/on_b_watch.gif", "image/action5S.gif", "image/12pinT.gif",
        "image/newImg/change/jan_taku.gif",  "sound/man/pon.wav",  "sound/bg/before.MID"};
    const std::string source = R"cpp(
        // "image/in_a_comment_only.gif" is not code
        const char* a = "image/newImg/robby/on_b_watch.gif";
        const char* b = "\\image\\newImg\\robby\\on_b_watch.gif";
        const char* c = "on_b_watch.gif";
        const char* d = "S.gif";
        const char* e = "image/action";
        const char* f = "image/%1pin%2.gif";
        const char* g = "jan_taku.gif";
        const char* h = "sound/bg/before.MID";
        char quote = '"';
        const char* x1 = "image/newImg/robby/on_b_wacth.gif";
        const char* x2 = "sound/man/pon.WAV";
        const char* x3 = "image/newImg/robby/missing.gif";
        const char* x4 = "image/nothing/";
        const char* x5 = "ok_b_watch.gif";
    )cpp";
    // The literal in the comment and the '"' character are skipped, a to h are accepted, and x1
    // (misspelt), x2 (wrong case), x3 (unlisted), x4 (a folder piece nothing contains) and x5 (a
    // file name that ends no path) are reported in source order.
    EXPECT_EQ(unknownLiterals(source, paths),
              (std::vector<std::string>{"image/newImg/robby/on_b_wacth.gif", "sound/man/pon.WAV",
                                        "image/newImg/robby/missing.gif", "image/nothing/",
                                        "ok_b_watch.gif"}));
}

// The server's image data: the two lists name exactly the drawn files, in the layout the clients
// read (LF line ends, a header line in head.csv), with enough in them for two character pages.
TEST(AssetManifest, ImageDataListsNameTheDrawnSet) {
    std::set<std::string> drawn;
    for (const auto& path : pathsOf(shippedManifest()))
        if (path.rfind("imagedata/bg/", 0) == 0 || path.rfind("imagedata/head/", 0) == 0)
            drawn.insert(path.substr(10));
    const fs::path lists = fs::path(sourceDir()) / "tools/assets/imagedata";
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        // getline drops each newline and gives no empty entry after the final LF, so the counts
        // below are real lines.
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    };
    std::set<std::string> listed;
    const std::string bg = readFile(lists / "bg.conf");
    const std::string head = readFile(lists / "head.csv");
    for (const std::string& text : {bg, head}) {
        EXPECT_EQ(text.find('\r'), std::string::npos);
        EXPECT_EQ(text.back(), '\n');
    }
    const auto backgrounds = lines(bg);
    EXPECT_GE(backgrounds.size(), 6u);
    EXPECT_LE(backgrounds.size(), 12u);
    for (const auto& name : backgrounds)
        listed.insert("bg/" + name);
    auto characters = lines(head);
    ASSERT_FALSE(characters.empty());
    characters.erase(characters.begin());  // the header
    EXPECT_GE(characters.size(), 40u);
    int unavailable = 0, restricted = 0;
    for (std::size_t n = 0; n < characters.size(); ++n) {
        const std::string& line = characters[n];
        // The file name is the first field; a line with no comma is taken whole.
        const std::string file = line.substr(0, line.find(','));
        // Line n must name n with at least two digits: 0 gives "00.gif", 12 gives "12.gif".
        const std::string expected = (n < 10 ? "0" : "") + std::to_string(n) + ".gif";
        EXPECT_EQ(file, expected) << "characters are listed by number, without gaps";
        listed.insert("head/" + file);
        // True when the second field is a single character and the third field starts with '0':
        // for "05.gif,1,0,..." file.size() is 6 and ",0" is found at 8.
        if (line.find(",0", file.size() + 2) == file.size() + 2) ++unavailable;
        // A restricted line has exactly six fields and contains ",1,1,".
        if (std::count(line.begin(), line.end(), ',') == 5 &&
            line.find(",1,1,") != std::string::npos)
            ++restricted;
    }
    EXPECT_EQ(unavailable, 1);
    EXPECT_EQ(restricted, 1);
    // Set equality holds in both directions, so a listed file that is not drawn fails as well as a
    // drawn file that is not listed.
    EXPECT_EQ(listed, drawn);
}

TEST(AssetManifest, ParserRejectsBadLines) {
    struct Case {
        const char* line;
        bool ok;
    };
    const Case cases[] = {
        {"image/a.gif 315 405 tile 1 s", true},
        {"imagedata/bg/a.gif 8310 7110 felt blue", true},
        {"sound/man/pon.wav - - voice male \"ポン ポン\"", true},
        {"image/a.gif 315 405", false},           // no painter
        {"image/a.gif 316 405 tile 1 s", false},  // not a whole pixel at 3x
        {"image/a.gif 0 405 tile 1 s", false},
        {"image/a.gif 31x 405 tile 1 s", false},
        {"/image/a.gif 315 405 tile 1 s", false},
        {"image/../a.gif 315 405 tile 1 s", false},
        {"conf/a.gif 315 405 tile 1 s", false},
        {"image\\a.gif 315 405 tile 1 s", false},
        {"sound/a.wav - - voice male \"open", false},
    };
    for (const auto& c : cases) {
        const Manifest m = parseManifest(c.line);
        EXPECT_EQ(m.errors.empty(), c.ok) << c.line;
        // A rejected line must leave no entry behind, and an accepted one exactly one.
        EXPECT_EQ(m.entries.size(), c.ok ? 1u : 0u) << c.line;
    }
    const Manifest twice = parseManifest("# comment\n\nimage/a.gif 5 5 x\r\nimage/a.gif 5 5 x\n");
    ASSERT_EQ(twice.errors.size(), 1u);
    // Line numbers in errors count comment and blank lines too.
    EXPECT_EQ(twice.errors[0].rfind("line 4:", 0), 0u);
    const Manifest quoted = parseManifest("image/a.gif 345 285 button action up \"\"\n");
    ASSERT_EQ(quoted.entries.size(), 1u);
    // An empty quoted argument is kept as an empty string rather than dropped.
    EXPECT_EQ(quoted.entries[0].args, (std::vector<std::string>{"action", "up", ""}));
    // Pixel size at 3x is twips / 15 * 3: 345 / 15 * 3 = 69 and 285 / 15 * 3 = 57.
    EXPECT_EQ(quoted.entries[0].widthPixels(), 69);
    EXPECT_EQ(quoted.entries[0].heightPixels(), 57);
}
