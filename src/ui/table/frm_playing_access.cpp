// The table window's drawn places as a screen reader meets them: names, roles and presses.
#include <QAccessibleWidget>
#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QGraphicsView>

#include "game/table_narrator.h"
#include "shell/client.h"
#include "ui/table/frm_playing.h"
#include "ui/table/table_accessible.h"
#include "ui/table/table_item.h"

namespace quillor {
namespace {

// An action button's meaning by its picture, with the key that presses it.
QString actionName(int index, int picture) {
    QString name;
    switch (picture) {
        case 1:
            name = "チー";
            break;
        case 2:
            name = "ポン";
            break;
        case 3:
            name = "カン";
            break;
        case 4:
            name = "ツモ";
            break;
        case 5:
        case 13:
            name = "リーチ";
            break;
        case 12:
            name = "リーチ 取り消し";
            break;
        case 6:
            name = "パス";
            break;
        case 7:
            name = "ロン";
            break;
        case 10:
            name = "OK";
            break;
        case 14:
            name = "次の局";
            break;
        default:
            return {};
    }
    return name + (index == 0 ? " (F3)" : QString(" (F%1)").arg(index + 3));
}

QString plain(const QGraphicsSimpleTextItem* label) {
    return label && label->isVisible() ? label->text().simplified() : QString();
}

// The table window on its own is a window to a screen reader (a plain widget would be a filler,
// whose title a screen reader does not say when it comes up).
QAccessibleInterface* tableWindowFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("quillor::FrmPlaying") || !object || !object->isWidgetType())
        return nullptr;
    auto* window = static_cast<QWidget*>(object);
    return window->isWindow() ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
}

}  // namespace

// The name is kept on the button itself under kAccessibleName, where the reader's name function
// for that button reads it back. An unknown index finds no item and nothing is stored. A picture
// that actionName does not know stores an empty name.
void FrmPlaying::nameActionButton(int index, int picture) {
    if (TableItem* button = item("imgAction", index))
        button->setData(kAccessibleName, actionName(index, picture));
}

// Every name, press and state below is a function evaluated when the screen reader asks, so it
// follows the records as they are then. The lambdas hold a reference to client_.game, not a copy
// taken when the places were built.
void FrmPlaying::exposePlaces() {
    std::vector<AccessiblePlace> places;
    const GameRecords& g = client_.game;
    // Slots 0–12 read the own hand. Slot 13 reads the drawn tile and prefixes the draw word, so a
    // reader hears which tile is the new one.
    for (int k = 0; k < 14; ++k) {
        TableItem* slot = hands_[0][k];
        places.push_back({slot,
                          QAccessible::Button,
                          [&g, k] {
                              // posSeat[0] is the seat drawn at the bottom position, whose hand
                              // fills hands_[0].
                              const int own = g.posSeat[0];
                              const int tile = k < 13 ? g.hand[own][k] : g.turn.tile;
                              const QString name = QString::fromStdString(tileSpeech(tile));
                              return k < 13 ? name : "ツモ " + name;
                          },
                          [slot] {
                              if (slot->onClick) slot->onClick();
                          },
                          {}});
    }
    // Eleven action buttons, 0–10, matching the F3–F13 keys that actionName gives them.
    for (int i = 0; i < 11; ++i) {
        TableItem* button = item("imgAction", i);
        places.push_back({button,
                          QAccessible::Button,
                          [button] { return button->data(kAccessibleName).toString(); },
                          [button] {
                              // A press from the reader does nothing while the button's input is
                              // disabled, just as a click would not act.
                              if (button->onClick && button->inputEnabled()) button->onClick();
                          },
                          {}});
    }
    TableItem* next = item("imgNextGame");
    places.push_back({next,
                      QAccessible::Button,
                      [] { return QString("次の局"); },
                      [next] {
                          if (next->onClick) next->onClick();
                      },
                      {}});
    // A switch is a pair of pictures; pressing it presses the one that flips it.
    const auto flip = [this](const char* name, std::function<bool()> on) {
        // With on() true the item at index 1 is pressed, otherwise index 0. For imgMinStatus, with
        // calls allowed (callsOff false), on() is true and imgMinStatus 1 is pressed.
        return [this, name, on] {
            if (TableItem* other = item(name, on() ? 1 : 0); other && other->onClick)
                other->onClick();
        };
    };
    const Session& s = client_.session;
    // Each switch's last function, a bool, reports its state to the reader. Three of them read
    // g.tableOptions slots, and the helper reads the session instead.
    const auto callsOff = [&g] { return g.tableOptions[1] == 1; };
    const auto watchersOff = [&g] { return g.tableOptions[2] == 1; };
    const auto musicOn = [&g] { return g.tableOptions[3] == 0; };
    const auto helperOn = [&s] { return s.tableHelper; };
    const auto resultShown = [&g] { return g.tableOptions[0] == 0; };
    places.push_back({item("imgMinStatus", 0), QAccessible::CheckBox,
                      [] { return QString("鳴きなし (F2)"); },
                      flip("imgMinStatus", [callsOff] { return !callsOff(); }), callsOff});
    places.push_back({item("imgSeeStatus", 0), QAccessible::CheckBox,
                      [] { return QString("観戦拒否 (F11)"); },
                      flip("imgSeeStatus", [watchersOff] { return !watchersOff(); }), watchersOff});
    places.push_back({item("imgBeepStatus", 0), QAccessible::CheckBox,
                      [] { return QString("BGM (F12)"); }, flip("imgBeepStatus", musicOn),
                      musicOn});
    places.push_back({item("imgHelpStatus", 0), QAccessible::CheckBox,
                      [] { return QString("手牌ヘルパー (F10)"); }, flip("imgHelpStatus", helperOn),
                      helperOn});
    places.push_back(
        {item("imgTableStatus", 0), QAccessible::CheckBox, [] { return QString("結果表示 (F3)"); },
         [this, &g] {
             if (TableItem* b = item("imgTableStatus", g.tableOptions[0]); b && b->onClick)
                 b->onClick();
         },
         resultShown});
    places.push_back({frmHuInfo_,
                      QAccessible::StaticText,
                      [this] {
                          // Hidden labels add empty strings, so the text is just the hu info box
                          // plus spaces while kind and score are not shown.
                          return txtHuInfo_->toPlainText().simplified() + " " +
                                 plain(label("lblHKind")) + " " + plain(label("lblHScore"));
                      },
                      {},
                      {}});
    places.push_back({frmHuInfo2_,
                      QAccessible::StaticText,
                      [this] { return plain(label("lblLiuHu")); },
                      {},
                      {}});
    // Qualified so that it calls the namespace-level function, not this member of the same name.
    quillor::exposePlaces(picture1_, std::move(places));

    // The player panels, by seat as they stand: who, wind, name, score, riichi, results.
    std::vector<AccessiblePlace> panels;
    for (int seat = 0; seat < 4; ++seat)
        panels.push_back(
            {label("lblUAllName", seat)->parentItem(),
             QAccessible::StaticText,
             [&g, seat] { return QString::fromStdString(TableNarrator(g).panel(seat)); },
             {},
             {}});
    quillor::exposePlaces(panelView_, std::move(panels));
    // The function-local static runs its initialiser once per process, so the factory is installed
    // only the first time any window exposes its places.
    static const bool installed = [] {
        QAccessible::installFactory(tableWindowFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace quillor
