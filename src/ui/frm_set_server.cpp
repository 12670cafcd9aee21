/*
 * Builds the proxy settings dialog and keeps session_.proxySettings in step with it. Each checkbox
 * and radio toggle writes its "0", "1" or "2" code into the record at once and reruns
 * enableControls, which derives what is enabled from the record rather than from the widgets. load
 * fills the text fields from a copy of the record first, then sets the toggles, whose handlers
 * rewrite the record. OK copies the trimmed text in, validates it and accepts; Cancel and closing
 * the window reload the settings through loadProxySettings, which drops the edits made live.
 */
#include "ui/frm_set_server.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "protocol/transport.h"
#include "shell/settings.h"
#include "ui/captions.h"

namespace quillor {
namespace {

constexpr const char* kInputErrorTitle = "入力エラー";

std::string trimmed(const QLineEdit* field) {
    // Leading and trailing spaces are dropped, so a field holding only spaces counts as empty in
    // the checks of cmdOKClick.
    return field->text().trimmed().toStdString();
}

}  // namespace

FrmSetServer::FrmSetServer(Session& session, Platform& platform, std::filesystem::path programDir,
                           QWidget* parent)
    : QDialog(parent), session_(session), platform_(platform), programDir_(std::move(programDir)) {
    setObjectName("frmSetServer");
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    chkUseNat = new QCheckBox(this);
    chkUseNat->setObjectName("chkUseNat");
    layout->addWidget(chkUseNat);

    auto* kinds = new QHBoxLayout;
    const char* const kKindTexts[] = {"Use Proxy", "Use Socks4", "Use Socks5"};
    // The designed English texts stay; a screen reader hears what they mean in Japanese too.
    const char* const kKindMeanings[] = {"HTTPプロキシ", "SOCKS4プロキシ", "SOCKS5プロキシ"};
    // The radio index is the proxy type code written to the record: 0 HTTP, 1 SOCKS4, 2 SOCKS5.
    for (int i = 0; i < 3; ++i) {
        optProxy[i] = new QRadioButton(kKindTexts[i], this);
        optProxy[i]->setObjectName(QString("optProxy%1").arg(i));
        optProxy[i]->setAccessibleDescription(QString::fromUtf8(kKindMeanings[i]));
        kinds->addWidget(optProxy[i]);
    }
    layout->addLayout(kinds);

    auto* fields = new QGridLayout;
    auto addRow = [&](int row, const char* name, QLabel*& label, const char* fieldName,
                      QLineEdit*& field) {
        label = new QLabel(this);
        label->setObjectName(name);
        field = new QLineEdit(this);
        field->setObjectName(fieldName);
        // With a buddy, a mnemonic in the label's text moves the keyboard to the field.
        label->setBuddy(field);
        fields->addWidget(label, row, 0);
        fields->addWidget(field, row, 1);
    };
    addRow(0, "lblServerName", lblServerName, "txtServerName", txtServerName);
    addRow(1, "lblServerPort", lblServerPort, "txtServerPort", txtServerPort);
    chkAuth = new QCheckBox("Authentication", this);
    chkAuth->setObjectName("chkAuth");
    chkAuth->setAccessibleDescription("ユーザー名とパスワードで認証する");
    fields->addWidget(chkAuth, 2, 0, 1, 2);
    addRow(3, "lblUserName", lblUserName, "txtUserName", txtUserName);
    addRow(4, "lblPassword", lblPassword, "txtPassword", txtPassword);
    layout->addLayout(fields);

    // Digits only; typed letters and pasted text alike have no effect.
    txtServerPort->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), txtServerPort));
    // Five digits are enough for 65535; the range itself is checked with portNumber when OK is
    // clicked.
    txtServerPort->setMaxLength(5);
    txtUserName->setMaxLength(64);
    txtPassword->setMaxLength(40);
    txtPassword->setEchoMode(QLineEdit::Password);

    auto* buttons = new QHBoxLayout;
    cmdOK = new QPushButton("&OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton("キャンセル", this);
    cmdCancel->setObjectName("cmdCancel");
    // OK is not auto-default and Cancel is the default, so Enter pressed in a field activates
    // Cancel.
    cmdCancel->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Each click changes the record at once and runs the enable rules.
    ProxySettings& proxy = session_.proxySettings;
    connect(chkUseNat, &QCheckBox::toggled, this, [this, &proxy](bool on) {
        proxy.serverType = on ? "1" : "0";
        enableControls();
    });
    for (int i = 0; i < 3; ++i) {
        connect(optProxy[i], &QRadioButton::toggled, this, [this, &proxy, i](bool on) {
            // Only the button being checked writes, so the one being unchecked does not overwrite
            // the type.
            if (!on) return;
            proxy.proxyType = std::to_string(i);
            enableControls();
        });
    }
    connect(chkAuth, &QCheckBox::toggled, this, [this, &proxy](bool on) {
        proxy.authentication = on ? "1" : "0";
        enableControls();
    });
    connect(cmdOK, &QPushButton::clicked, this, &FrmSetServer::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, &FrmSetServer::reject);

    load();
}

void FrmSetServer::load() {
    // The stored values are shown even while unused, so that OK keeps them.
    const ProxySettings stored = session_.proxySettings;
    txtServerName->setText(QString::fromStdString(stored.pServerName));
    txtServerPort->setText(QString::fromStdString(stored.pServerPort));
    txtUserName->setText(QString::fromStdString(stored.authName));
    txtPassword->setText(QString::fromStdString(stored.authPassword));
    // Setting a control counts as its click, which normalises the record on the way; a kind the
    // dialog does not know is shown as the HTTP proxy.
    const int kind = stored.proxyType == "1" ? 1 : stored.proxyType == "2" ? 2 : 0;
    optProxy[kind]->setChecked(true);
    chkUseNat->setChecked(stored.serverType != "0");
    chkAuth->setChecked(stored.authentication == "1");
    applyCaptions(this);
    // A toggle set to the state it already has emits nothing, so the enable rules are run once
    // more here.
    enableControls();
}

void FrmSetServer::enableControls() {
    const ProxySettings& proxy = session_.proxySettings;
    const bool used = proxy.serverType != "0";
    // Any type code other than "0" or "1" counts as SOCKS5, and the login fields also need
    // authentication on: with a proxy, type "2" and authentication "1" everything is enabled,
    // while switching to type "1" disables the checkbox and the login fields without clearing
    // them.
    const bool socks5 = used && proxy.proxyType != "0" && proxy.proxyType != "1";
    const bool login = socks5 && proxy.authentication != "0";
    for (QRadioButton* option : optProxy)
        option->setEnabled(used);
    for (QWidget* control :
         {static_cast<QWidget*>(lblServerName), static_cast<QWidget*>(txtServerName),
          static_cast<QWidget*>(lblServerPort), static_cast<QWidget*>(txtServerPort)})
        control->setEnabled(used);
    chkAuth->setEnabled(socks5);
    for (QWidget* control :
         {static_cast<QWidget*>(lblUserName), static_cast<QWidget*>(txtUserName),
          static_cast<QWidget*>(lblPassword), static_cast<QWidget*>(txtPassword)})
        control->setEnabled(login);
}

void FrmSetServer::cmdOKClick() {
    ProxySettings& proxy = session_.proxySettings;
    // The toggles are read again from the widgets, so the record matches the screen even where a
    // handler did not fire.
    proxy.serverType = chkUseNat->isChecked() ? "1" : "0";
    proxy.pServerName = trimmed(txtServerName);
    proxy.pServerPort = trimmed(txtServerPort);
    proxy.authentication = chkAuth->isChecked() ? "1" : "0";
    proxy.authName = trimmed(txtUserName);
    proxy.authPassword = trimmed(txtPassword);

    // Without a proxy nothing is checked, and the fields are kept as typed.
    if (proxy.serverType != "0") {
        // A port outside 1-65535 is no port at all.
        if (proxy.pServerName.empty() || portNumber(proxy.pServerPort) == 0) {
            platform_.messageBox(
                MsgIcon::Error, kInputErrorTitle,
                "プロキシサーバー名とプロキシポート番号を全部正しく入力してください。",
                MsgButtons::Ok);
            return;
        }
        // Name and password are required only for SOCKS5 with authentication; a failed check
        // returns with the typed values already in the record and the dialog still open.
        if (proxy.proxyType == "2" && proxy.authentication == "1" &&
            (proxy.authName.empty() || proxy.authPassword.empty())) {
            platform_.messageBox(MsgIcon::Error, kInputErrorTitle,
                                 "ユーザー名とパスワードを正しく入力してください。",
                                 MsgButtons::Ok);
            return;
        }
    }
    accept();
}

void FrmSetServer::reject() {
    // Reloading the settings undoes every change the toggle handlers and cmdOKClick wrote into the
    // record.
    loadProxySettings(session_, programDir_);
    QDialog::reject();
}

}  // namespace quillor
