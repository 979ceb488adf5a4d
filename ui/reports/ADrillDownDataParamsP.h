#pragma once

// What a drill-down from a report line carries to its detail, and the opening of the tables of a
// form or report module: each module lists its tables, with a tag that keeps a table closed for
// its owner to open, and the data source whose fields the family's money formats go on.

#include "datasets/PTypesX.h"

#include <QDate>
#include <QObject>

#include <vector>

class TDbDatabase;
class TDbTable;
class TMvDataSource;

class TDrillDownDataParams : public QObject
{
    Q_OBJECT
public:
    // A drill-down by category line.
    TDrillDownDataParams(QObject* aOwner, int aRecNum, TCategoryType aIncomeExpense);
    // A drill-down to a transaction of an account, sub-account and period.
    TDrillDownDataParams(QObject* aOwner, int aTransNum, int aAccountID, int aSubAcctID,
                         const QDate& aPeriod);

    int RecNum() const { return fRecNum; }
    TCategoryType IncomeExpense() const { return fIncomeExpense; }
    int TransNum() const { return fTransNum; }
    int AccountID() const { return fAccountID; }
    int SubAcctID() const { return fSubAcctID; }
    QDate Period() const { return fPeriod; }

private:
    int fRecNum = 0;
    TCategoryType fIncomeExpense = ctRevenue;
    int fTransNum = 0;
    int fAccountID = 0;
    int fSubAcctID = 0;
    QDate fPeriod;
};

// A table of a form or module; a tag other than 0 leaves it closed.
struct TFormTable
{
    TDbTable* Table = nullptr;
    int Tag = 0;
    TMvDataSource* DataSource = nullptr;
};

class IFormTables
{
public:
    virtual ~IFormTables() = default;
    virtual std::vector<TFormTable> FormTables() = 0;
};

// Binds the owner's tables to the database (the process-wide main one when none is given, a
// given one first moved onto the main one's alias and session), opens those tagged 0 (a table
// that fails is reported in its own box and the rest go on) and gives the money and float
// fields of their data sources the family's formats where they have none.
void OpenFormTables(IFormTables* Owner, TDbDatabase* Database);

// Closes the database, gives it the main database's alias, fail-safe setting and session, and
// opens it again.
void BindToMainDatabase(TDbDatabase& Database);
