#pragma once

// Answers the legacy upgrade window as a user would: its notes are read and closed, and a failed
// run, which keeps the window open for its reason, is closed. Shared by the tests and the
// benchmark that drive the window offscreen.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>

// What the answer did with the dialog on top.
enum class TLegacyWindowAnswer { None, NotesClosed, FailureClosed };

// Acts on the modal dialog on top when it is the notes or a failed legacy run; aFailure receives
// the failed run's text.
inline TLegacyWindowAnswer AnswerLegacyWindow(QDialog* aDialog, QString& aFailure)
{
    if (!aDialog)
        return TLegacyWindowAnswer::None;
    if (aDialog->objectName() == QStringLiteral("frmMultiMessageDialog")) {
        aDialog->findChild<QPushButton*>("btnClose")->click();
        return TLegacyWindowAnswer::NotesClosed;
    }
    if (aDialog->objectName() == QStringLiteral("frmMvUpdate")) {
        const QString text = aDialog->findChild<QLabel*>("lblProgress")->text();
        if (text.startsWith(QStringLiteral("Upgrade failed"))) {
            aFailure = text;
            aDialog->close();
            return TLegacyWindowAnswer::FailureClosed;
        }
    }
    return TLegacyWindowAnswer::None;
}

inline TLegacyWindowAnswer AnswerLegacyWindow(QString& aFailure)
{
    return AnswerLegacyWindow(qobject_cast<QDialog*>(QApplication::activeModalWidget()), aFailure);
}
