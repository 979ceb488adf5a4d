#pragma once

// "Fuel Tax Credit Rates": the fuel tax credit regimes whose rates the data upgrade corrected,
// shown until the user confirms having read them, and written to the upgrade's log.

#include "core/base/MvDateTime.h"

#include <QDialog>

class IQvLogWrite;
class QCheckBox;
class QPushButton;
class QStandardItemModel;
class QWidget;
class TMvGrid;

class TfrmFtcRatesWarning : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFtcRatesWarning(QWidget* parent = nullptr);

    void AddFtcInfo(const QString& aCategory, TDateTime aRegimeStartDate,
                    const QString& aFuelUseDesc, const QString& aEligibleFuelDesc, double aRate,
                    const QString& aFuelUse);
    bool ShowGstWarning() const { return fShowGstWarning; }
    void SetShowGstWarning(bool aValue) { fShowGstWarning = aValue; }
    // Logs the rows, arranges the panels and shows the form modally.
    int Execute(IQvLogWrite& aLogger);

    // The rows logged and shown; the grid's text with its captions, tab-separated.
    QStringList LogLines() const;
    QString GridText() const;
    void CopyGrid() const;
    // Arranges the panels as Execute shows them.
    void Prepare();

public slots:
    // Closing is allowed only once the confirmation is ticked.
    void done(int aResult) override;

private:
    void ShowHelp();

    QStandardItemModel* mtFtcGrid;
    TMvGrid* grdFtcWarning;
    QWidget* pnlBasWarning;
    QWidget* pnlGeneralWarning;
    QWidget* pnlBottom;
    QPushButton* btnHelp;
    QPushButton* btnOk;
    QCheckBox* chkReadConfirmation;
    QPushButton* btnCopyGrid;
    QList<TDateTime> fStartDates;
    QList<double> fRates;
    bool fShowGstWarning = false;
};
