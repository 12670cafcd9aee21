/*
 * Sound assets are produced here. A click is synthesized as signed 16-bit samples, and encodeWave
 * wraps such samples into the bytes of a mono PCM WAV file. Spoken calls are made by running
 * espeak-ng, which writes its own WAV file to the given path; only an error message comes back.
 */
#include "sounds.h"

#include <QProcess>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace quillor::assets {
namespace {

// Bytes go out lowest first (little-endian): v = 0x1234 with two bytes gives 0x34 then 0x12.
void put(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> encodeWave(const std::vector<std::int16_t>& samples, int sampleRate) {
    // Each mono 16-bit sample takes two bytes: 1000 samples give 2000 data bytes, a RIFF size of
    // 36 + 2000 = 2036, and 2044 bytes in all.
    const std::uint32_t data = std::uint32_t(samples.size() * 2);
    std::vector<std::uint8_t> out{'R', 'I', 'F', 'F'};
    put(out, 36 + data, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(out, 16, 4);
    put(out, 1, 2);  // PCM
    put(out, 1, 2);  // mono
    put(out, std::uint32_t(sampleRate), 4);
    // The byte rate is the sample rate times 2 bytes per frame, followed by block align 2 and 16
    // bits per sample.
    put(out, std::uint32_t(sampleRate) * 2, 4);
    put(out, 2, 2);
    put(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(out, data, 4);
    for (auto s : samples)
        put(out, std::uint16_t(s), 2);
    return out;
}

std::vector<std::int16_t> synthesizeClick(const QString& kind, int sampleRate) {
    // Two damped partials of a small hard block plus a burst of noise for the contact.
    double low, high, decay, noiseLevel, seconds;
    if (kind == "draw") {
        low = 620, high = 1480, decay = 38, noiseLevel = 0.25, seconds = 0.12;
    } else if (kind == "discard") {
        low = 950, high = 2650, decay = 55, noiseLevel = 0.45, seconds = 0.10;
    } else {
        throw std::invalid_argument("unknown click: " + kind.toStdString());
    }
    // The length is truncated to whole samples: a draw at 44100 Hz gives 5292 samples.
    const int count = int(seconds * sampleRate);
    std::vector<std::int16_t> out(std::size_t(count), 0);
    // The noise generator starts from a fixed seed, so the same kind and rate always give
    // identical samples. Bits 16 to 30 give 0 to 32767, which maps to the range -1 to just under
    // 1.
    std::uint32_t noise = 12345;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / sampleRate;
        noise = noise * 1103515245u + 12345u;
        const double white = double((noise >> 16) & 0x7fff) / 16384.0 - 1.0;
        const double body =
            std::sin(2 * std::numbers::pi * low * t) * std::exp(-decay * t) +
            0.5 * std::sin(2 * std::numbers::pi * high * t) * std::exp(-decay * 1.8 * t);
        // The contact noise dies out within a few milliseconds: after 5 ms, e^-4.5 is about 0.011.
        const double contact = white * noiseLevel * std::exp(-t * 900);
        // The gain ramps up linearly over the first 24 samples, so the sound does not start with a
        // jump.
        const double attack = std::min(1.0, t * sampleRate / 24.0);
        out[std::size_t(i)] =
            std::int16_t(std::clamp(0.6 * attack * (body + contact), -1.0, 1.0) * 30000);
    }
    return out;
}

QString speak(const QString& espeak, const QString& gender, const QString& text,
              const QString& path) {
    QStringList args;
    // A lower, slower voice and a higher, quicker one; both with some lift for a table call.
    if (gender == "male")
        args << "-v"
             << "ja+m3"
             << "-p"
             << "38"
             << "-s"
             << "150";
    else if (gender == "female")
        args << "-v"
             << "ja+f3"
             << "-p"
             << "70"
             << "-s"
             << "160";
    else
        return "unknown voice: " + gender;
    // -a sets the amplitude and -w writes the speech to path instead of playing it. The text goes
    // last as the words to speak.
    args << "-a"
         << "160"
         << "-w" << path << text;
    QProcess process;
    process.start(espeak, args);
    // A run counts as failed if it is still going after 30 seconds, crashes or exits non-zero. The
    // message then carries espeak's standard error.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QStringLiteral("%1 failed for %2: %3")
            .arg(espeak, path, QString::fromLocal8Bit(process.readAllStandardError()));
    return {};
}

}  // namespace quillor::assets
