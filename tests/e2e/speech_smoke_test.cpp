// The speech engine the table speaks through (speech-dispatcher's espeak-ng, Japanese voice)
// turns the narrator's texts into sound: espeak-ng writes one into a wave file, and the file holds
// more than silence.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "game/table_narrator.h"
#include "shell/temp_dir.h"

namespace quillor::testing {
namespace {

// The 16-bit samples of a RIFF wave file, empty when it is not one.
std::vector<int16_t> samplesOf(const QByteArray& wav) {
    std::vector<int16_t> out;
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE") return out;
    int at = 12;
    while (at + 8 <= wav.size()) {
        const QByteArray id = wav.mid(at, 4);
        uint32_t size = 0;
        std::memcpy(&size, wav.constData() + at + 4, 4);
        if (id == "data") {
            const int end = std::min<int>(wav.size(), at + 8 + static_cast<int>(size));
            for (int i = at + 8; i + 1 < end; i += 2) {
                int16_t s = 0;
                std::memcpy(&s, wav.constData() + i, 2);
                out.push_back(s);
            }
            return out;
        }
        at += 8 + static_cast<int>(size);
    }
    return out;
}

TEST(SpeechEngine, SpeaksATableTextInJapaneseIntoAFileThatIsNotSilent) {
    GameRecords game;
    game.posSeat = {0, 1, 2, 3};
    game.seatWind = {1, 2, 3, 4};
    game.turn.tile = 15;
    const TableNarrator narrator(game);
    const std::string text = narrator.discard(3, true).fullText;
    ASSERT_EQ(text, "カミチャ リーチ、センゲンハイ ウーピン");

    TempDir dir;
    const QString file = QString::fromStdString((dir.path() / "said.wav").string());
    QProcess espeak;
    espeak.start("espeak-ng", {"-v", "ja", "-w", file, QString::fromStdString(text)});
    ASSERT_TRUE(espeak.waitForFinished(30000));
    ASSERT_EQ(espeak.exitCode(), 0) << espeak.readAllStandardError().toStdString();
    QFile wav(file);
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    const std::vector<int16_t> samples = samplesOf(wav.readAll());
    ASSERT_GT(samples.size(), 22050u / 2) << "at least half a second of sound";
    double sum = 0;
    int loud = 0;
    for (int16_t s : samples) {
        sum += static_cast<double>(s) * s;
        if (std::abs(s) > 1000) ++loud;
    }
    const double rms = std::sqrt(sum / static_cast<double>(samples.size()));
    EXPECT_GT(rms, 300.0) << "the voice is not silent";
    EXPECT_GT(loud, static_cast<int>(samples.size() / 20)) << "speech, not a click";
}

}  // namespace
}  // namespace quillor::testing
