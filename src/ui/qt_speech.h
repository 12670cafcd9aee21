#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <memory>

class QTextToSpeech;

namespace quillor {

// The desktop's speech engine (Qt TextToSpeech on speech-dispatcher). It is started by the first
// text it is given, so a user who never switches speaking on never starts it. Texts are spoken
// one after the other; when the table moves faster than the voice, the oldest waiting texts are
// left out. Without a working engine it says so once on standard error and stays silent.
class QtSpeech : public QObject {
    Q_OBJECT

  public:
    QtSpeech();
    ~QtSpeech() override;

    void speak(const QString& text);
    // Whether an engine was found and works (false before the first text).
    bool working() const { return engine_ != nullptr && !failed_; }

  private:
    bool start();
    void fail(const QString& why);
    void next();

    std::unique_ptr<QTextToSpeech> engine_;
    std::deque<QString> waiting_;
    bool failed_ = false;
};

}  // namespace quillor
