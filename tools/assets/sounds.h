#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace quillor::assets {

// 16-bit mono PCM wave file bytes.
std::vector<std::uint8_t> encodeWave(const std::vector<std::int16_t>& samples, int sampleRate);

// A short tile sound: "draw" a soft knock, "discard" a sharper clack.
std::vector<std::int16_t> synthesizeClick(const QString& kind, int sampleRate);

// Speaks `text` in Japanese with espeak-ng into `path`. Returns an empty string, or the error.
QString speak(const QString& espeak, const QString& gender, const QString& text,
              const QString& path);

}  // namespace quillor::assets
