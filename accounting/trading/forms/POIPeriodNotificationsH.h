#pragma once

// The question asked during a month roll about a transaction dated after the month being
// closed: leave its date, or move it to the month's last day, and whether to do the same for
// the later ones without asking.

#include "accounting/trading/POpenItemPeriodD.h"

#include <QDialog>

class QCheckBox;
class QCommandLinkButton;

class TfrmOILateTransaction : public QDialog
{
public:
    TfrmOILateTransaction(const QString& aTransTypeStr, const QString& aRef,
                          const QString& aDescription, double aAmount, TDateTime aTransDate,
                          TDateTime aPeriodEndDate, QWidget* aParent = nullptr);

    // Set once a command button was chosen.
    bool ForceDate() const { return FForceDate; }
    bool DontShowAgain() const;

private:
    QCommandLinkButton* AddChoice(const QString& aObjectName, const QString& aText,
                                  const QString& aNote, bool aForceDate);

    QCheckBox* FDontShowAgain = nullptr;
    bool FForceDate = false;
};

class TOIPeriodNotifications : public IOIPeriodNotifications
{
public:
    bool UserWantsToIncludeLateTransaction(const QString& aTransTypeStr, const QString& aRef,
                                           const QString& aDescription, double aAmount,
                                           TDateTime aTransDate, TDateTime aPeriodEndDate,
                                           bool& aForceDate, bool& aDontShowAgain) override;
};

class TContainer;
// The program's questions of the month roll.
void RegisterOpenItemPeriodForms(TContainer& aContainer);
