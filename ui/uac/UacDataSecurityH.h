#pragma once

// "Database Security": the hub's page that sets the dataset's security level, that is whether
// users must log in with a password. The data file itself is not encrypted at rest, whatever the
// level, and the page says so.

#include "ui/uac/UacPageBase.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class TfrmProgress;

class TfrmDBSecurity : public TfrmUacPageBase
{
    Q_OBJECT
public:
    TfrmDBSecurity(QWidget* aOwner, TUACManager& aUac, TUacPageServices aServices);
    ~TfrmDBSecurity() override;

    void SetInitialisationMode(bool aValue) { fInitialisationMode = aValue; }
    // The level chosen on the page.
    TDatabaseSecurityLevel Choice() const;
    // Applies the chosen level; the problems of the tables that failed are reported.
    void SetNewSecurityDetails();
    bool CloseQuery() override;

protected:
    void FormBaseShow() override;

private:
    void ShowLevel(TDatabaseSecurityLevel aLevel);
    void ChoiceChanged();
    void UpdateActions();

    std::unique_ptr<TfrmProgress> fProgressFrm;
    QString fProcessNewSecurityMessages;
    bool fInitialisationMode = false;
    bool fShowing = false;
    QButtonGroup* rgSecurityLevel = nullptr;
    QPushButton* btnOk = nullptr;
};
