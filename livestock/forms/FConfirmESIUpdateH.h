#pragma once

// Asked after a product's ESI or WHP days were changed: whether the treatment records in a range
// of days get their ESI and WHP dates recomputed with the new days.

#include "core/startup/QvDatabaseRegModule.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QDateTime>

#include <cstdint>

class QLabel;
class QPushButton;
class TMvDateTimePicker;
class TNewSignalClient;

class TfrmConfirmESIUpdate : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    explicit TfrmConfirmESIUpdate(TMainDatabaseFactory aDatabase, QWidget* parent = nullptr);
    ~TfrmConfirmESIUpdate() override;

    int32_t ProductID() const { return fProductID; }
    void SetProductID(int32_t aValue) { fProductID = aValue; }
    int32_t ESI_Days() const { return fESI_Days; }
    void SetESI_Days(int32_t aValue) { fESI_Days = aValue; }
    int32_t WHP_Days() const { return fWHP_Days; }
    void SetWHP_Days(int32_t aValue) { fWHP_Days = aValue; }
    // Midnight of the pickers' days.
    QDateTime FromDate() const;
    QDateTime ToDate() const;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    TMvDateTimePicker* dtFrom = nullptr;
    QLabel* Label3 = nullptr;
    TMvDateTimePicker* dtTo = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    TNewSignalClient* sigESIWHPConfirm = nullptr;

private:
    void FormCreate();
    void OKBtnClick();
    void CancelBtnClick();
    // Every date is written in one transaction, so a failure part-way leaves them all as they
    // were; nothing is announced then.
    void UpdateDates();

    TMainDatabaseFactory fDatabase;
    int32_t fProductID = 0;
    int32_t fESI_Days = 0;
    int32_t fWHP_Days = 0;
};
