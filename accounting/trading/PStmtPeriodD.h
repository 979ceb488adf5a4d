#pragma once

// The statement dates of trading accounts: AccMstr per account and trading terms, AccStmt per
// sub-account with the terms in force. Each date opens a statement period that ends the day
// before the next date of the same key; the latest date is the open, current statement. None of
// these operations starts a database transaction: their callers do.

#include "database/access/MvDB.h"
#include "datasets/PTypesX.h"

#include <memory>

class TMasterStmtPeriod_D : public TDataAccess
{
public:
    using TDataAccess::TDataAccess;
    // The account statements table in FileDirectory.
    static std::unique_ptr<TMasterStmtPeriod_D>
    CreateNewIDAccess(const QString& FileDirectory, TReadWrite AReadWrite, TDbDatabase* aDatabase);

    void AddPeriod(int16_t AAccountID, TDateTime ANewPeriod, TTradingTermsType ATradingTerms);
    TDateTime GetCurrent(int16_t AAccountID, TTradingTermsType ATradingTerms);
    // The latest date, limited to dates on or before AStmtDate unless that is 0; 0 when none.
    TDateTime GetMostRecent(int16_t AAccountID, TTradingTermsType ATradingTerms,
                            TDateTime AStmtDate);
    // The date before the latest: the last aged statement; 0 with fewer than two dates.
    TDateTime GetLastAged(int16_t AAccountID, TTradingTermsType ATradingTerms);
    void DeleteCurrent(int16_t AAccountID, TTradingTermsType ATradingTerms, TDateTime& VNewCurrent);
    // The last day of the statement period that holds AStmtDate; the date itself while that
    // period is the open one.
    TDateTime GetClosingStmtDate(int16_t AAccountID, TTradingTermsType ATradingTerms,
                                 TDateTime AStmtDate);
    bool PeriodExists(int16_t AAccountID, TTradingTermsType ATradingTerms, TDateTime AStmtDate);
    // Hands on each statement period from AOpenDate, the account's first statement start: start
    // and end, the open current one last with end 0 when AIncludeCurrent is set.
    void Iterate(int16_t AAccountID, TTradingTermsType ATradingTerms, TDateTime AOpenDate,
                 bool AIncludeCurrent, const TOnIterateAcctDates& AOnIterate);
    void Delete(int16_t AAccountID);

private:
    // The account's dates for the terms, up to ALast unless that is 0, as a range.
    void RangeOf(int16_t AAccountID, TTradingTermsType ATradingTerms, TDateTime ALast = {});
};

class TStmtPeriod_D : public TDataAccess
{
public:
    using TDataAccess::TDataAccess;
    // The sub-account statements table in FileDirectory.
    static std::unique_ptr<TStmtPeriod_D>
    CreateNewIDAccess(const QString& FileDirectory, TReadWrite AReadWrite, TDbDatabase* aDatabase);

    bool NoEntries();

    void WriteStart(int16_t ASubAcctID, TDateTime AStart, TTradingTermsType ATradingTerms);
    void ReadStart(int16_t ASubAcctID, TDateTime& VStart, TTradingTermsType& VTradingTerms);
    // A change of terms also applies to the statement period that has just ended.
    void AddPeriod(int16_t ASubAcctID, TDateTime ANewPeriod, TTradingTermsType ATradingTerms);
    TDateTime GetCurrent(int16_t ASubAcctID);
    void DeleteCurrent(int16_t ASubAcctID, TDateTime& VNewCurrent);
    bool HasBeenAged(int16_t ASubAcctID);
    bool PeriodExists(int16_t ASubAcctID, TDateTime AStmtDate);
    // The first date on or after AFromStmtDate lies on or before AToStmtDate.
    bool PeriodInRange(int16_t ASubAcctID, TDateTime AFromStmtDate, TDateTime AToStmtDate);
    // Raises EBalanceNotFound when the sub-account has no statement dated AStmtPeriod.
    void Read(int16_t ASubAcctID, TDateTime AStmtPeriod, TTradingTermsType& VTradingTerms);
    // The latest date up to AStmtPeriod (any, when 0); VTradingTerms is kept when there is none.
    void ReadMostRecent(int16_t ASubAcctID, TDateTime AStmtPeriod, TDateTime& VStmtPeriod,
                        TTradingTermsType& VTradingTerms);
    void ReadLastAged(int16_t ASubAcctID, TDateTime& VStmtPeriod, TTradingTermsType& VTradingTerms);
    // The latest date up to the end of APeriod's month.
    bool ReadLastInMonth(int16_t ASubAcctID, TDateTime APeriod, TDateTime& VStmtPeriod,
                         TTradingTermsType& VTradingTerms);
    bool ReadFollowing(int16_t ASubAcctID, TDateTime AStmtPeriod, TDateTime& VStmtPeriod,
                       TTradingTermsType& VTradingTerms);
    TDateTime ClosingDate(int16_t ASubAcctID, TDateTime AStmtPeriod);
    // The sub-accounts with a statement dated AStmtPeriod on those terms.
    void Iterate(TDateTime AStmtPeriod, TTradingTermsType ATradingTerms,
                 const TOnIterateStmtSubAccts& ACallback);
    // The sub-accounts on those terms whose statement period ended on AStmtEndPeriod, each with
    // the start of that period.
    void IterateForEndingPeriod(TDateTime AStmtEndPeriod, TTradingTermsType ATradingTerms,
                                const TOnIterateStmtSubAccts& ACallback);
    void Delete(int16_t ASubAcctID);

private:
    // The sub-account's dates, up to ALast unless that is 0, as a range.
    void RangeOf(int16_t ASubAcctID, TDateTime ALast = {});
    bool IsSubAcctRow(int16_t ASubAcctID);
};

// The date-time as the format "c" shows it: the short date, and the time unless midnight.
QString DateTimeText(TDateTime aValue);
// The short date of the dataset's locale.
QString ShortDateText(TDateTime aValue);
