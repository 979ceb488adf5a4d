#pragma once

// Physical movements of commodity and livestock accounts (table PhyTrans), typed by the
// movement types of table MoveType, which is filled with the standard set when it is empty.

#include "accounting/PTransD.h"

#include <memory>

class TPhysicalMovement_D : public TDataAccess
{
public:
    using TDataAccess::TDataAccess;
    // Fills an empty table with the standard movement types, in one database transaction.
    void TableOpen() override;
};

class TPhysicalBase_D : public TTransBase_D
{
public:
    using TTransBase_D::TTransBase_D;

    bool TransactionsEnteredForAccount(int16_t AAccountID) override;
    bool TransactionsEnteredForSubAccount(int16_t AAccountID, int16_t ASubAcctID) override;
    bool LastTransPeriodForSubAccount(int16_t AAccountID, int16_t ASubAcctID,
                                      TDateTime& APeriod) override;
    bool FirstTransPeriodForSubAccount(int16_t AAccountID, int16_t ASubAcctID,
                                       TDateTime& APeriod) override;

private:
    bool MovementPeriod(int16_t AAccountID, int16_t ASubAcctID, bool ALast, TDateTime& APeriod);
};

// One movement in a field buffer.
class TPhysical_D : public TPhysicalBase_D
{
public:
    using TPhysicalBase_D::TPhysicalBase_D;

    // The movement types shared with the ledger data module; without one the object opens
    // its own on the same database. A shared one stays open for its other holders.
    void SetMovementTypes(TPhysicalMovement_D* aMovements) { _DBMovements = aMovements; }
    void TableOpen() override;
    void TableClose() override;

    bool Get(int16_t AAccountID, int16_t ASubAccountID, int16_t ATransNum);
    void SetMoveCode(const QString& ACode, TAccountType AAcctType);
    void SetAmount(double aValue);
    void Insert();
    void Update();
    void DeleteRecord();
    void DeleteAll(int16_t AAccountID, int16_t ASubAccountID);

    virtual void ReadRecord();
    virtual void WriteRecord();
    virtual void ClearRecord();

    int16_t AcctID = 0;
    int16_t SubAcctID = 0;
    int16_t TransNum = 0;
    TDateTime Date;
    QString Ref;
    QString Desc;
    double Qty = 0;
    int16_t LinkID = 0;
    int16_t LinkSubID = 0;
    TDateTime LinkPeriod;
    int16_t LinkTransNum = 0;
    int16_t LinkCount = 0;
    int32_t SeasonID = 0;

    int32_t MoveID() const { return FMoveID; }
    const QString& MoveCode() const { return FMoveCode; }
    const QString& MoveDesc() const { return FMoveDesc; }
    double Amount() const { return FAmount; }

private:
    bool LocateBuffer();
    bool HasSeason();

    TPhysicalMovement_D* _DBMovements = nullptr;
    std::unique_ptr<TPhysicalMovement_D> fOwnMovements;
    int32_t FMoveID = 0;
    QString FMoveCode;
    QString FMoveDesc;
    double FAmount = 0;
};
