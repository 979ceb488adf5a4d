#pragma once

// The objects that accounting signals carry: which transaction was edited, which payment was
// applied, which budget cell changed, which trading totals moved. Each streams its items through
// the signal wire so that it can be passed between threads and programs.

#include "core/base/MvDateTime.h"
#include "core/signals/PSignalX.h"
#include "core/signals/mvSignalPassable.h"
#include "datasets/PTypesX.h"

#include <QByteArray>
#include <cstdint>

// The fixed record in which a transaction or a payment travels on the relay between programs;
// its byte image is the record with natural alignment, little-endian (48 bytes).
struct TMsgRec_Payment
{
    // Length byte and up to 7 characters.
    char strKeyParm[8] = {};
    int16_t FAccountID = 0;
    int16_t FSubAcctID = 0;
    double FPeriod = 0;
    int16_t FTransNum = 0;
    double FToPeriod = 0;
    int16_t FToTransNum = 0;
};

constexpr int MsgRecPaymentSize = 48;
// The byte offsets of the record's fields.
constexpr int MsgRecAccountOffset = 8;
constexpr int MsgRecSubAcctOffset = 10;
constexpr int MsgRecPeriodOffset = 16;
constexpr int MsgRecTransNumOffset = 24;
constexpr int MsgRecToPeriodOffset = 32;
constexpr int MsgRecToTransNumOffset = 40;

// The record's byte image, padding zeroed; and back, false unless the bytes are exactly one record.
QByteArray MsgRecToBytes(const TMsgRec_Payment& aRec);
bool MsgRecFromBytes(const QByteArray& aBytes, TMsgRec_Payment& aRec);
// A short string of the record: the text cut to the capacity, one byte per character.
void SetMsgRecKey(TMsgRec_Payment& aRec, const QString& aKey);
QString MsgRecKey(const TMsgRec_Payment& aRec);

class TSignal_Transaction : public TSignal_COM_Passable
{
public:
    QV_CLASS_NAME(TSignal_Transaction)

    int16_t AccountID() const { return FAccountID; }
    void SetAccountID(int16_t aValue) { FAccountID = aValue; }
    int16_t SubAcctID() const { return FSubAcctID; }
    void SetSubAcctID(int16_t aValue) { FSubAcctID = aValue; }
    TDateTime Period() const { return FPeriod; }
    void SetPeriod(TDateTime aValue) { FPeriod = aValue; }
    int16_t TransNum() const { return FTransNum; }
    void SetTransNum(int16_t aValue) { FTransNum = aValue; }

    bool WriteTo(IDataWriter& Dest) override;
    bool ReadFrom(IDataReader& Src) override;

private:
    int16_t FAccountID = 0;
    int16_t FSubAcctID = 0;
    TDateTime FPeriod;
    int16_t FTransNum = 0;
};

class TSignal_Payment : public TSignal_Transaction
{
public:
    QV_CLASS_NAME(TSignal_Payment)

    TDateTime GetToPeriod() const { return FToPeriod; }
    void SetToPeriod(TDateTime aValue) { FToPeriod = aValue; }
    int16_t GetToTransNum() const { return FToTransNum; }
    void SetToTransNum(int16_t aValue) { FToTransNum = aValue; }

    // The key is cut to 7 characters.
    void GetRemoteMsgRec(const QString& aKey, TMsgRec_Payment& aRec) const;
    void LoadFromRemote(const TMsgRec_Payment& aRec);

    bool WriteTo(IDataWriter& Dest) override;
    bool ReadFrom(IDataReader& Src) override;

private:
    TDateTime FToPeriod;
    int16_t FToTransNum = 0;
};

class TSignal_TransactionEdited : public TSignal_Transaction
{
public:
    QV_CLASS_NAME(TSignal_TransactionEdited)

    TDateTime Date() const { return FDate; }
    void SetDate(TDateTime aValue) { FDate = aValue; }
    TSignalAction Action() const { return FAction; }
    void SetAction(TSignalAction aValue) { FAction = aValue; }
    int16_t GSTTransNum() const { return FGSTTransNum; }
    void SetGSTTransNum(int16_t aValue) { FGSTTransNum = aValue; }

    bool WriteTo(IDataWriter& Dest) override;
    bool ReadFrom(IDataReader& Src) override;

private:
    TDateTime FDate;
    TSignalAction FAction = saNone;
    int16_t FGSTTransNum = 0;
};

// A budget grid cell; 32767 as the row stands for every row, as the column for every column.
class TSignal_CellCoordinates : public TSignal_COM_Passable
{
public:
    QV_CLASS_NAME(TSignal_CellCoordinates)

    static constexpr int16_t AllRowsOrColumns = 32767;

    TSignal_CellCoordinates() = default;
    TSignal_CellCoordinates(int16_t ARowNum, int16_t AColNum, TSignalAction AAction);

    bool OneCell() const;
    bool OneRow() const;
    bool OneColumn() const;

    int16_t RowNum() const { return FRowNum; }
    void SetRowNum(int16_t aValue) { FRowNum = aValue; }
    int16_t ColNum() const { return FColNum; }
    void SetColNum(int16_t aValue) { FColNum = aValue; }
    TDateTime Period() const { return fDateTime; }
    void SetPeriod(TDateTime aValue) { fDateTime = aValue; }
    int32_t CatID() const { return fCatID; }
    void SetCatID(int32_t aValue) { fCatID = aValue; }
    int32_t AccID() const { return fAcid; }
    void SetAccID(int32_t aValue) { fAcid = aValue; }
    double Amount() const { return fAmount; }
    void SetAmount(double aValue) { fAmount = aValue; }
    TSignalAction Action() const { return FAction; }
    void SetAction(TSignalAction aValue) { FAction = aValue; }

    bool WriteTo(IDataWriter& Dest) override;
    bool ReadFrom(IDataReader& Src) override;

private:
    int16_t FRowNum = 0;
    int16_t FColNum = 0;
    TSignalAction FAction = saNone;
    int32_t fCatID = 0;
    int32_t fAcid = 0;
    TDateTime fDateTime;
    double fAmount = 0;
};

class TSignal_CategoryBudget : public TSignal_COM_Passable
{
public:
    QV_CLASS_NAME(TSignal_CategoryBudget)

    double CategoryTotal() const { return FCategoryTotal; }
    void SetCategoryTotal(double aValue) { FCategoryTotal = aValue; }
    double BudgetTotal() const { return FBudgetTotal; }
    void SetBudgetTotal(double aValue) { FBudgetTotal = aValue; }
    double SubcategoryTotal() const { return FSubcategoryTotal; }
    void SetSubcategoryTotal(double aValue) { FSubcategoryTotal = aValue; }
    QString CategoryName() const { return FCategoryName; }
    void SetCategoryName(const QString& aValue) { FCategoryName = aValue; }
    QString SubCategoryName() const { return FSubCategoryName; }
    void SetSubCategoryName(const QString& aValue) { FSubCategoryName = aValue; }
    TDateTime Period() const { return FPeriod; }
    void SetPeriod(TDateTime aValue) { FPeriod = aValue; }
    TGSTIncOrEx GST_CatTotal() const { return FGST_CatTotal; }
    void SetGST_CatTotal(TGSTIncOrEx aValue) { FGST_CatTotal = aValue; }
    TGSTIncOrEx BudgetGSTMode() const { return FBudgetGSTMode; }
    void SetBudgetGSTMode(TGSTIncOrEx aValue) { FBudgetGSTMode = aValue; }

    bool WriteTo(IDataWriter& Dest) override;
    bool ReadFrom(IDataReader& Src) override;

private:
    double FCategoryTotal = 0;
    double FBudgetTotal = 0;
    double FSubcategoryTotal = 0;
    QString FCategoryName;
    QString FSubCategoryName;
    TDateTime FPeriod;
    TGSTIncOrEx FGST_CatTotal = gieNone;
    TGSTIncOrEx FBudgetGSTMode = gieNone;
};

// The display name stays with the sender: it is not streamed.
class TSignal_Trading : public TSignal_COM_Passable
{
public:
    QV_CLASS_NAME(TSignal_Trading)

    QString DisplayName() const { return FDisplayName; }
    void SetDisplayName(const QString& aValue) { FDisplayName = aValue; }
    QString StmtDateAsString() const { return FStmtDateAsString; }
    void SetStmtDateAsString(const QString& aValue) { FStmtDateAsString = aValue; }
    double Purchases() const { return FPurchases; }
    void SetPurchases(double aValue) { FPurchases = aValue; }
    double Payments() const { return FPayments; }
    void SetPayments(double aValue) { FPayments = aValue; }
    double Balance() const { return FBalance; }
    void SetBalance(double aValue) { FBalance = aValue; }

    bool WriteTo(IDataWriter& Dest) override;
    bool ReadFrom(IDataReader& Src) override;

private:
    QString FDisplayName;
    QString FStmtDateAsString;
    double FPurchases = 0;
    double FPayments = 0;
    double FBalance = 0;
};

// Files the transaction-edited, cell, category-budget and trading objects with the signal wire
// so that a receiver re-creates them by class name.
void RegisterFinancialSignalTransmissions();
