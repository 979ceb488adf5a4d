/*
 * Fixes the numeric codes that tie the accounting code together. Enumerators serve as indexes into
 * the text tables, and account types are also compared by range, so inserting or reordering one
 * changes both the texts and the signs that come out. New values belong at the end, with the
 * matching table extended in the same step. The extern declarations also matter to the source file
 * that defines the tables: without them its const objects would be local to it and the linker
 * would not find them.
 */
#pragma once

// The family's accounting vocabulary shared by the dataset, session and ledger code: the
// enumerations (each value is its position), code ranges, record and callback types, the
// display texts keyed by them, and the sign and rounding routines. Nothing here keeps state.

#include "core/base/MvDateTime.h"
#include "datasets/QvEnumSet.h"

#include <QString>
#include <QVector>
#include <array>
#include <cstdint>
#include <functional>

// A forward declaration is enough, because the callback types below take the table by reference
// only.
class TDbTable;

enum TMeasurementUnitsStandard : uint8_t { uMetric, uImperial, uNone };
enum TEditState : uint8_t { esNull, esNew, esExisting, esModified, esDeleted, esNewModified };
enum TPrintOption : uint8_t {
    poPrint,
    poPreview,
    poSetup,
    poEmail,
    poEmailConfirm,
    poToFile,
    poToFilesMerge
};
enum TQuorvelSessionState : uint8_t { qvsUndefined, qvsInitialising, qvsActive };
enum TGSTIncOrEx : uint8_t { gieNone, gieInc, gieEx };
enum TGSTRateType : uint8_t { grtNone, grtIncome, grtExpense, grtBoth };
// Indexes AccountStateNames; a zeroed value reads as "Unknown", not as a closed account.
enum TAccountState : uint8_t { asUnknown, asNotInUse, asOpen, asClosed };
enum TBalanceSheetGroup : uint8_t {
    bsgNone,
    bsgCurrent,
    bsgMediumTerm,
    bsgLongTerm,
    bsgInvestment,
    bsgFixed,
    bsgIntangible
};
enum TGSTType : uint8_t { gtUntracked, gtTracked, gtControl, gtClosedControl, gtInvoiceOnly };
enum TGSTTrackingBasis : uint8_t { gtbNone, gtbCash, gtbAccrual, gtbHybrid };
enum TStmtStartOrEnd : uint8_t { sorStmtStartPeriod, sorStmtEndPeriod };
enum TEFTNotification : uint8_t { eftNone, eftEMAIL };
// Selects the entry in TradingTermsNames and TradingTermsDays and the row in both age heading
// tables: ttt14days (2) gives "14 day", 14 and the row that starts "Current", "14 days".
enum TTradingTermsType : uint8_t { tttNone, ttt7days, ttt14days, ttt30days };
using TTradingTermsSet = TQvEnumSet<TTradingTermsType, uint8_t>;
// The column in the age heading tables: AgePeriodHeadings[ttt30days][apPeriod2] is "60 days".
enum TAgePeriod : uint8_t { apCurrent, apPeriod1, apPeriod2, apPeriod3 };
// Shared index of the long and short payment term names: pttDueEndInvoiceMonth (8) gives "Due end
// of invoice month" and "End of Invoice Month".
enum TPaymentTermsType : uint8_t {
    pttNone,
    pttDueOnReceipt,
    pttDue7days,
    pttDue14days,
    pttDue30days,
    pttDue60Days,
    pttDue90Days,
    ptDueSpecifiedDayOfMonth,
    pttDueEndInvoiceMonth,
    pttDueSpecifiedDayOfNextMonth
};
enum TInvoiceOutputType : uint8_t { iotNone, iotPrinted, iotEmail };
enum TNotesType : uint8_t {
    ntNone,
    ntOverdueMessages,
    ntCustomerMessages,
    ntInvoicePaymentTerms,
    ntStatementComments
};
enum TOITradingPeriod : uint8_t {
    oipAllToCurrent,
    oipMonth,
    oipQtr,
    oipFinYr,
    oipLastMonth,
    oipLastQtr,
    oipLastFinYr,
    oipNextMonth,
    oipAllFuture,
    oipPastUncleared
};
// Indexes OITradingShowNames, so oisPartInv (5) shows as "Part-Paid Invoices".
enum TOITradingShow : uint8_t {
    oisAllTrans,
    oisAllOpen,
    oisAllInv,
    oisOpenInv,
    oisOverDueInv,
    oisPartInv,
    oisAllPayments,
    oisUnappliedPayments,
    oisPartPayments,
    oisAllCreditNotes,
    oisUnappliedCreditNotes,
    oisAllRefunds
};
enum TStatementType : uint8_t { stNone, stActivity, stUnpaidInvoices };
// There is no value for "none" here: a zeroed field reads as revenue, shown as "Income".
enum TCategoryType : uint8_t { ctRevenue, ctExpense };
enum TGSTStatus : uint8_t { gsNone, gsGSTLinked, gsInvoiceOnly };
enum TTradingStatus : uint8_t { tsNone, tsInactive, tsNonZero, tsCurrent };

// The value kept in an account's "Account Type"; the numbered slots are reserved.
enum TAccountType : uint8_t {
    atUndefined,
    at1,
    atBank,
    atGSTControl,
    atStockFirm,
    atCashSale,
    atCreditSale,
    atOpenItemCreditSale,
    atInventory,
    at9,
    atCommodity,
    // First code of the range 11 to 20 that IsTypeCode11To20 tests; the codes from at1 to
    // atCommodity form the range that SignAmountForTypeCode negates.
    at11,
    atLivestock,
    at13,
    atCropPool,
    at15,
    atAsset,
    at17,
    atCreditCard,
    atOpenItemCreditPurchase,
    atCreditPurchase,
    // This type and atLoan (22) lie above both ranges, so SignAmountForTypeCode leaves their
    // amounts alone and IsTypeCode11To20 answers false.
    atLiability,
    atLoan
};
using TAccountSet = TQvEnumSet<TAccountType, uint32_t>;

enum TAccountGroupsDef : uint8_t {
    agUndefined,
    agFinancial,
    agTrading,
    agOpenItemTrading,
    agAssetLiab,
    agPhysical
};
using TAccountGroupsSet = TQvEnumSet<TAccountGroupsDef, uint8_t>;

// Runs from 0 to 33, matching the 34 entries of FormTypeNames. Some forms have an empty name
// there, so check for that before showing it.
enum TFormType : uint8_t {
    ftNone,
    ftTransaction,
    ftTransTrading,
    ftTransOpenItemTrading,
    ftCustomerStatements,
    ftSupplierStatements,
    ftOpenItemCustomerActivity,
    ftOpenItemSupplierActivity,
    ftReconcile,
    ftPhysical,
    ftBrowse,
    ftAnalysis,
    ftGSTReturn,
    ftSupplierPayments,
    ftOpenItemSupplierPayments,
    // Holds position 15, so that ftFileLibrary stays 16 and keeps its name "File Lib".
    ft_Future_Use,
    ftFileLibrary,
    ftEFTPayments,
    ftAgeTrading,
    ftEFTNotification,
    ftUAC,
    ftScheduleTransaction,
    ftQuickAccountHistory,
    ftMessagesSetup,
    ftSetupInvoices,
    ftSetupStatements,
    ftImportPayroll,
    ftPrimaryBusiness,
    ftOINewMonth,
    ftBankTransactions,
    ftBankTransactionsExcluded,
    ftSetupBankFeeds,
    ftAdditionalBusiness,
    ftTransactionInbox
};

// The values run from 0 to 31, as many as uint32_t, the storage type named for TGroupSet, has
// bits; one more group would call for a wider type there.
enum TCategoryGroup : uint8_t {
    cgNone,
    cg1,
    cg2,
    cg3,
    cg4,
    cg5,
    cg6,
    cg7,
    cg8,
    cg9,
    cg10,
    cg11,
    cg12,
    cg13,
    cg14,
    cg15,
    cg16,
    cg17,
    cg18,
    cg19,
    cg20,
    cg21,
    cg22,
    cg23,
    cg24,
    cg25,
    cg26,
    // Keeps position 27 occupied, so the named groups after it hold their codes 28 to 31.
    cgReserved1,
    cgNonOperating,
    cgCapital,
    cgEquity,
    cgFundTransfers
};
using TGroupSet = TQvEnumSet<TCategoryGroup, uint32_t>;

// Code ranges; the stored width is the type's, the range is checked where codes are entered.
using TAccountCode = uint16_t;          // 1..1000
using TAccountCode_WithNull = uint16_t; // 0..1000, 0 = none
using TAccountInterval = uint8_t;       // 0..12
using TAccountIntervalSet = TQvEnumSet<TAccountInterval, uint16_t>;
using TAccountIDList = QVector<int32_t>;
using TAgePeriodAmount = std::array<double, 4>;
using TCategoryCode = uint16_t;           // 1..1000
using TCategoryCode_WithNull = uint16_t;  // 0..1000
using TSubcategoryCode = uint8_t;         // 1..26
using TEntCode = uint16_t;                // 0..2574
using TTransEntryType = uint8_t;          // 1..20
using TTransEntryType_WithNull = uint8_t; // 0..20
using TDocumentGroup = uint8_t;           // 0..99
using TClientColWidthArray = std::array<double, 5>;

// A default-constructed record has an undefined account type, empty texts and both flags false.
struct TMovementTypeRec
{
    TAccountType AccountType = atUndefined;
    QString Code;
    QString Desc;
    bool Reserved = false;
    bool Inwards = false;

    // Compares all five fields, and the texts by exact case, so records that differ only in their
    // description are unequal.
    bool operator==(const TMovementTypeRec&) const = default;
};

// An iterating callback answers false to stop the iteration.
using TOnGetDBRecord = std::function<void(TDbTable& ATable)>;
using TOnIterateDBRecord = std::function<bool(TDbTable& ATable)>;
using TOnIterateAcctDates = std::function<bool(TDateTime AStmtStartDate, TDateTime AStmtEndDate)>;
using TOnIterateStmtDates =
    std::function<bool(TDateTime AStmtDate, TTradingTermsType ATradingTerms, double ABalance)>;
using TOnIterateStmtSubAccts = std::function<bool(uint16_t ASubAcctID, TDateTime AStmtDate)>;
using TOnBeforeAgeSubAcct = std::function<void(uint16_t ASubAcctID, uint32_t AClientID)>;

// Display texts keyed by the enumerations.
extern const std::array<QString, 34> FormTypeNames;
extern const std::array<QString, 4> GSTTrackingBasisNames;
extern const std::array<QString, 10> OITradingPeriodNames;
extern const std::array<QString, 12> OITradingShowNames;
extern const std::array<QString, 5> InvoiceStationeryNames;
extern const std::array<QString, 5> StatementStationeryNames;
extern const std::array<QString, 4> TradingTermsNames;
// Holds -1 for tttNone, a marker and not a number of days.
extern const std::array<int, 4> TradingTermsDays;
// Each entry equals its own index, from 0 for apCurrent to 3 for apPeriod3.
extern const std::array<int, 4> AgePeriodSteps;
// Index by trading terms first and age period second. Both dimensions are 4, so swapped indexes
// still compile and quietly return the wrong heading.
extern const std::array<std::array<QString, 4>, 4> AgePeriodHeadings;
extern const std::array<std::array<QString, 4>, 4> AgePeriodLongHeadings;
extern const std::array<QString, 10> PaymentTermsLongNames;
extern const std::array<QString, 10> PaymentTermsShortNames;
extern const std::array<QString, 3> InvoiceOutputNames;
extern const std::array<QString, 4> OverdueMessages;
// Unlike OverdueMessages, this table has no empty first entry: index 0 is already a real message.
extern const std::array<QString, 3> CustomerMessages;
extern const std::array<QString, 3> StatementTypeNames;
// 0: every defined type, 1: the cash-flow types, 2: the trading types.
extern const std::array<TAccountSet, 3> AccountTypeSets;
extern const std::array<QString, 4> AccountStateNames;
extern const std::array<QString, 2> CategoryTypeNames;
extern const QString TransferAbbreviation;
// Entry 0 is empty, so an unset eligibility shows as blank.
extern const std::array<QString, 3> EligibilityNames;
extern const std::array<QString, 5> LivestockAgeSexNames;

// The month (1-12) of the date, then the number padded with zeros to four digits.
QString DatePartAndNumberText(uint16_t ANumber, TDateTime ADate);
// "number-text", or the text alone for number 0.
QString NumberPrefixedText(uint8_t ANumber, const QString& AText);
bool IsTypeCode11To20(TAccountType AType);
// Negates for codes 1 to 10 and returns the amount as given for the others, atUndefined included.
double SignAmountForTypeCode(TAccountType AType, double AAmount);
bool TypeRangeXorFlag(bool AFlag, TAccountType AType);
// A set flag keeps the sign for types outside 11 to 20 and reverses it inside; a clear flag does
// the opposite.
double SignedAmountByDirection(TAccountType AType, bool AFlag, double AAmount);
double NegateIfFlag(bool AFlag, double AAmount);
// Affects atOpenItemCreditPurchase and atCreditPurchase alone; applying it twice restores the
// original amount.
double SignAmountForPurchaseTypes(TAccountType AType, double AAmount);
// A credit balance comes out positive with the suffix "Cr".
void BalanceWithCrSuffix(TAccountType AType, double& AResult, QString& ASuffix, double AAmount);
// Ties go to the even neighbour.
double RoundTo2dp(double AAmount);
double RoundTo4dp(double AAmount);
// The next reference number: INV0099 gives INV0100, INV999 wraps to INV000.
QString IncrementNumberInText(const QString& AText);
