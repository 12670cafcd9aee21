/*
 * Gives known windows their Japanese title and control texts, picked by the window's object name.
 * Each control is looked up among the window's children by object name and type. A control that is
 * not found is skipped, so a window lacking one still gets the rest.
 */
#include "ui/captions.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

namespace quillor {

const char* const kKeyHelpText =
    "ゲーム中、[←][→]で牌を選択して、[Enter]キーで牌を切ります。\n"
    "各動作は以下のファンクションキーで実現します｡\n"
    "　　　チー:  F4    ポン:  F5\n"
    "       カン:  F6    ロン（ツモ）:F7\n"
    "       リーチ:F8    パス:  F9\n"
    "ゲーム観戦画面：\n"
    "       ロビーに戻る:F3\n"
    "ゲーム結果画面：\n"
    "       捨て牌表示:F3  次のゲーム:F4\n"
    "ゲーム終了画面：\n"
    "       ロビーに戻る:F3\n"
    "各種設定：\n"
    "       鳴き　あり/なし: F2 \n"
    "       補助　on/off 　: F10 \n"
    "       観戦　ok/no  　: F11 \n"
    "       BGM 　on/off 　: F12";

namespace {

template <typename T>
void setText(QWidget* form, const char* name, const char* text) {
    // findChild searches all descendants by default. The text is decoded as UTF-8 because the
    // literals in this file are UTF-8.
    if (auto* control = form->findChild<T*>(name)) control->setText(QString::fromUtf8(text));
}

}  // namespace

void applyCaptions(QWidget* form) {
    const QString name = form->objectName();
    if (name == "frmConnect") {
        form->setWindowTitle("サーバに接続");
    } else if (name == "frmSetServer") {
        form->setWindowTitle("環境設定");
        setText<QAbstractButton>(form, "chkUseNat", "プロキシサーバを使用する。");
        setText<QLabel>(form, "lblServerName", "プロキシサーバー名：");
        setText<QLabel>(form, "lblServerPort", "プロキシポート番号：");
        setText<QLabel>(form, "lblUserName", "ユーザー名：");
        setText<QLabel>(form, "lblPassword", "パスワード：");
    } else if (name == "frmPlaying") {
        setText<QLabel>(form, "lblWai", "ド　ラ");
        setText<QLabel>(form, "lblLi", "裏ドラ");
    } else if (name == "frmKeySet") {
        setText<QLabel>(form, "lblKey", kKeyHelpText);
    }
}

}  // namespace quillor
