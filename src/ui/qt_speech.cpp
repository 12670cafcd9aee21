/*
 * Speaks texts through Qt TextToSpeech, one at a time from the waiting_ queue. speak appends a
 * text and says it at once if the engine is Ready; each later return to Ready pulls the next one
 * through the stateChanged handler. start creates the engine lazily, and any failure sets failed_
 * for good, empties the queue and makes every later call return.
 */
#include "ui/qt_speech.h"

#include <QLocale>
#include <QTextToSpeech>
#include <cstdio>

namespace quillor {
namespace {

// More waiting than this and the table has moved on: what is said must be about now.
constexpr std::size_t kMaxWaiting = 3;

}  // namespace

QtSpeech::QtSpeech() = default;
QtSpeech::~QtSpeech() = default;

void QtSpeech::fail(const QString& why) {
    // Only the first failure is reported; later ones just set the flag and clear the queue again.
    if (!failed_)
        std::fprintf(stderr, "quillor: speaking aloud is not possible: %s\n",
                     why.toLocal8Bit().constData());
    failed_ = true;
    waiting_.clear();
}

bool QtSpeech::start() {
    if (engine_) return !failed_;
    const QStringList engines = QTextToSpeech::availableEngines();
    if (engines.isEmpty()) {
        fail("no speech engine is installed");
        return false;
    }
    // speechd is taken when listed, otherwise the first engine Qt reports.
    const QString chosen = engines.contains("speechd") ? QString("speechd") : engines.first();
    engine_ = std::make_unique<QTextToSpeech>(chosen);
    if (engine_->state() == QTextToSpeech::Error) {
        fail(chosen + ": " + engine_->errorString());
        return false;
    }
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    for (const QLocale& locale : engine_->availableLocales()) {
        if (locale.language() == QLocale::Japanese) {
            engine_->setLocale(locale);
            break;
        }
    }
    // When none of the listed locales is Japanese, the Japanese locale is still set directly.
    if (engine_->locale().language() != QLocale::Japanese) engine_->setLocale(japanese);
    connect(engine_.get(), &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
        if (state == QTextToSpeech::Ready) next();
        if (state == QTextToSpeech::Error) fail(engine_->errorString());
    });
    return true;
}

void QtSpeech::speak(const QString& text) {
    if (failed_ || text.isEmpty() || !start()) return;
    waiting_.push_back(text);
    // With kMaxWaiting at 3, a fourth waiting text pushes out the oldest: texts 1, 2, 3 and 4
    // leave 2, 3 and 4.
    while (waiting_.size() > kMaxWaiting)
        waiting_.pop_front();
    // While the engine is still speaking the text just waits; the handler connected in start says
    // it when Ready comes back.
    if (engine_->state() == QTextToSpeech::Ready) next();
}

void QtSpeech::next() {
    if (failed_ || waiting_.empty() || !engine_) return;
    const QString text = waiting_.front();
    waiting_.pop_front();
    engine_->say(text);
}

}  // namespace quillor
