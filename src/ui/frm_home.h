#pragma once

#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <array>
#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTextEdit;

namespace quillor {

class BannerView;
class FrmUse;
class ImageButton;

// The lobby: room levels, the table list, the member panel, the five actions and the room chat.
class FrmHome : public QMainWindow {
    Q_OBJECT

  public:
    explicit FrmHome(FrmUse& use);

    // Each table item keeps the key of its icon ("A00" … "A04") under this role.
    static constexpr int kIconKeyRole = Qt::UserRole + 1;

    void load();

    void showAllTables(int intLevel, int intChange);
    void enableButtons(int intID);
    void showTableInfo();
    void disableActions();

    void levelClick(int index);
    void actionClick(int index);
    // The list's action for the selected item, and the plain click on the list.
    void itemClickAction();
    void listClick();
    // The table list in place of a table's members, with the quit button back.
    void showHall();
    void closeMemberPanel();
    // Logs out and ends the program.
    void closeLobby();

    void enableTableList();
    void appendChat(const std::string& text, const QColor& colour);
    void sendClick();

    // Reactions to the server.
    void afterRoomState();
    void onBookReply(uint8_t result);
    void onTableInfoReply();

    int intSelectlevel = 0;
    std::array<bool, 4> blnAction{};
    bool blnBookFail = false;
    bool clickedFight = false;
    bool tableInfoShown = false;
    int lastListTable = 0;

    BannerView* WBrowser;
    std::array<ImageButton*, 4> imgLevel;
    QWidget* frmHall;
    QListWidget* lvwTables;
    QWidget* frmTable;
    QLabel* imgSelLevel;
    QLabel* lblNo;
    std::array<QLabel*, 4> lblUName;
    std::array<QLabel*, 4> lblUPint;
    std::array<QLabel*, 4> imgUFace;
    std::array<QLabel*, 4> imgHead;
    std::array<ImageButton*, 5> imgAction;
    QLabel* lblName;
    QLabel* lblIP;
    QTextEdit* txtRInput;
    QLineEdit* txtInput;
    QPushButton* cmdSend;
    std::array<QAction*, 4> mnuGame;
    QAction* mnuSelectChara;

    // The first and last table number of a level (0, 0 when it does not exist).
    std::pair<int, int> levelRange(int level) const;
    // A path below the program directory.
    QString imagePath(const QString& relative) const;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildMenus();
    QWidget* buildMemberPanel();
    void recomputeSelectedState();
    void switchOffTableInfo();
    void setActionPicture(int index, bool on);
    QIcon tableIcon(int state);
    void setTableIcon(QListWidgetItem* item, int state);

    FrmUse& use_;
    QHash<QString, QIcon> icons_;
    bool closing_ = false;
};

}  // namespace quillor
