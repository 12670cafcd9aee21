#pragma once
// The replay window: the table window in replay mode, with the controls to step through a game
// log. It keeps records of its own, so a replay can run beside a live table.

#include <QMainWindow>
#include <filesystem>
#include <memory>

#include "replay/log_reader.h"
#include "shell/client.h"

class QAction;
class QComboBox;
class QLabel;
class QTimer;

namespace quillor {

class FrmPlaying;
class GameTable;
class MessageSender;
class Platform;

namespace replay {
class ReplayPlayer;
}

class ReplayWindow : public QMainWindow {
    Q_OBJECT

  public:
    // Reads a log file and shows it; when the file cannot be read at all it says why through the
    // platform and returns nullptr. The window deletes itself when closed.
    static ReplayWindow* open(const Client& live, Platform& platform,
                              const std::filesystem::path& file, QWidget* parent = nullptr);

    // `live` lends its settings (pictures, sounds); the replay's records are its own.
    ReplayWindow(const Client& live, Platform& platform, replay::ReplayLog log,
                 const QString& fileName, QWidget* parent = nullptr);
    ~ReplayWindow() override;

    FrmPlaying& table();
    GameTable& game();
    replay::ReplayPlayer& player();
    const Client& client() const { return client_; }
    QComboBox* handList() const { return handList_; }
    bool playing() const;

    // The controls, as the buttons and keys run them.
    void stepForward();
    void stepBack();
    void nextHand();
    void previousHand();
    void first();
    void last();
    void togglePlay();
    void setViewSeat(int seat);
    // The hand list's jump; a step past the hand's end is its last.
    void goTo(int hand, int step);

  private:
    class Table;
    class Line;
    class Lobby;
    class Sound;

    void buildControls();
    void shown();

    Client client_;
    std::unique_ptr<Sound> sound_;
    std::unique_ptr<Line> line_;
    std::unique_ptr<Lobby> lobby_;
    std::unique_ptr<MessageSender> sender_;
    Table* table_ = nullptr;
    std::unique_ptr<GameTable> game_;
    std::unique_ptr<replay::ReplayPlayer> player_;

    QComboBox* handList_ = nullptr;
    QLabel* stepLabel_ = nullptr;
    QAction* playAction_ = nullptr;
    std::array<QAction*, 4> seatActions_{};
    QTimer* pace_ = nullptr;
};

}  // namespace quillor
