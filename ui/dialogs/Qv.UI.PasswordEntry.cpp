/*
 * Puts one masked password question to the user and hands the typed text back. The caller sets the
 * prompt, runs the dialog modally and reads Password() when the result is 1; a result of 2 means
 * the question was declined.
 */
#include "ui/dialogs/Qv.UI.PasswordEntry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmEnterPassword::TfrmEnterPassword(QWidget* parent)
    : TfrmMvStayOnTop(parent)
{
    // The hourglass of the work that needs the password must not stay over the question.
    EndBusy();
    setObjectName(QStringLiteral("frmEnterPassword"));
    setWindowTitle(QStringLiteral("Enter Password"));
    // CustomizeWindowHint with the title hint alone leaves out the system menu and the close
    // button, so the user answers through OK, Cancel or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(369, 87);

    lblPassword = new QLabel(QStringLiteral("Enter Password"), this);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPassword);
    layout->addWidget(edtPassword);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, [this] { done(1); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
}

void TfrmEnterPassword::SetPromptText(const QString& aText)
{
    lblPassword->setText(aText);
}

QString TfrmEnterPassword::PromptText() const
{
    return lblPassword->text();
}

QString TfrmEnterPassword::Password() const
{
    // The text comes back as typed, blanks at the ends included. Nothing clears the field on
    // Cancel, so the dialog's result has to be checked first.
    return edtPassword->text();
}
