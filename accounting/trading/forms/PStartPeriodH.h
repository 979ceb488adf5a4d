#pragma once

// "Set First Period for Data": fixes the month the books begin, once. After accounts have been
// started it only shows that month.

#include "accounting/trading/PPeriodTradD.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QSpinBox>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TNewSignalClient;

// A year entry: the arrows keep to the range, while any typed year of up to four digits is kept
// as typed until it is checked.
class TYearEdit : public QSpinBox
{
    Q_OBJECT
public:
    TYearEdit(int aLow, int aHigh, QWidget* parent = nullptr);

    int Low() const { return FLow; }
    int High() const { return FHigh; }
    // 0 when valid, 258 when blank, 256 when out of range.
    int ErrorCode() const;
    // The message of the error code, empty when valid.
    QString ErrorText() const;
    void stepBy(int steps) override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    int FLow;
    int FHigh;
};

class TfrmStartPeriod : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    explicit TfrmStartPeriod(QWidget* parent = nullptr);
    ~TfrmStartPeriod() override;

    // The day the default start is proposed for; today unless set.
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

    // The first day of this year's month in which the financial year begins: the accounting
    // period service's month, July without one, 1 July 2009 when its month is not valid.
    static TDateTime DefaultStart(const QDate& aToday);

    // Shows any entry error and answers false.
    bool ValidateEntries();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Activate();
    void OKClick();

    std::unique_ptr<TPeriodTrad_D> Period;
    bool FFirstTime = false;
    bool FInsert = false;
    QComboBox* cboxStartMonth;
    TYearEdit* edtStartYear;
    QLineEdit* shwStartMonth;
    QLabel* lblStarted;
    QPushButton* btnOK;
    TNewSignalClient* sigStartPeriod;
};
