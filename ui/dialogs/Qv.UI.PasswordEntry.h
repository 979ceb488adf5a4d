#pragma once

// Asks for one password with the caller's prompt, e.g. the password of a backup archive.

#include "ui/forms/MvStayOnTopFormH.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmEnterPassword : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    explicit TfrmEnterPassword(QWidget* parent = nullptr);

    QString PromptText() const;
    void SetPromptText(const QString& aText);
    QString Password() const;

    // Escape answers Cancel, as the button does.
    void reject() override { done(2); }

private:
    QLabel* lblPassword;
    QLineEdit* edtPassword;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};
