#include "export/EExportObject.h"

#include "accounting/PTransD.h"
#include "accounting/PUnitsP.h"
#include "core/base/MvExcept.h"
#include "core/base/MvNumber.h"
#include "core/base/MvString.h"
#include "core/log/Qv.MessageService.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "core/options/MvFormatSettings.h"
#include "datasets/Qv.Globals.h"
#include "export/EMapP.h"
#include "platform/db/DbDatabase.h"

#include <QCoreApplication>

#include <atomic>
#include <cmath>

namespace {

std::atomic<bool> exportAborted{false};

const QString kAccountId = QStringLiteral("Account ID");
const QString kSubAccountId = QStringLiteral("SubAccount ID");
const QString kPeriod = QStringLiteral("Period");
const QString kTransNum = QStringLiteral("Trans Num");
const QString kDissectCount = QStringLiteral("Dissect Count");

// New Zealand's standard rate since October 2010.
const int NzStandardGstRate = 15;

bool SameMonth(TDateTime aFirst, TDateTime aSecond)
{
    const QDate first = aFirst.ToDate();
    const QDate second = aSecond.ToDate();
    return first.year() == second.year() && first.month() == second.month();
}

// The picture "########.##": up to two decimals, no leading zero, no trailing zeros.
QString QuantityText(double aQuantity, const TFormatSettings& aFs)
{
    QString text = QString::number(aQuantity, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    if (text.startsWith(QStringLiteral("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QStringLiteral("-0.")))
        text.remove(1, 1);
    return text.replace(u'.', aFs.DecimalSeparator);
}

} // namespace

void SetExportAborted(bool aValue)
{
    exportAborted = aValue;
}

bool ExportAborted()
{
    return exportAborted;
}

TExportObject::TExportObject(TDbDatabase& aDatabase, const TFormatSettings& aFormatSettings)
    : FDatabase(aDatabase)
    , FFormatSettings(aFormatSettings)
    , FGSTDissFile(&aDatabase)
    , FTransFile(&aDatabase)
    , FDissFile(&aDatabase)
    , FGSTLinkFile(&aDatabase)
    , FPhysicalFile(&aDatabase)
    , FCatFile(&aDatabase)
    , FAccountsTable(&aDatabase)
    , FSubAcctTable(&aDatabase)
    , FEnterpriseTable(&aDatabase)
{
    // The table's own order: the order in which the transactions were entered.
    OpenLookup(FTransFile, QStringLiteral("Transact"), SequentialAccessIndexName);
    OpenLookup(FDissFile, QStringLiteral("Dissect"), QStringLiteral("Key1"));
    OpenLookup(FGSTDissFile, QStringLiteral("Dissect"), QStringLiteral("Key1"));
    FHasGSTLink = aDatabase.TableExists(QStringLiteral("DissGST"));
    if (FHasGSTLink)
        OpenLookup(FGSTLinkFile, QStringLiteral("DissGST"), QStringLiteral("Key1"));
    OpenLookup(FPhysicalFile, QStringLiteral("PhyTrans"), QStringLiteral("Key3"));
    OpenLookup(FCatFile, QStringLiteral("Category"), QStringLiteral("Key2"));
    OpenLookup(FAccountsTable, QStringLiteral("Accounts"), QStringLiteral("Key1"));
    OpenLookup(FSubAcctTable, QStringLiteral("Accsub"), QStringLiteral("Key6"));
    OpenLookup(FEnterpriseTable, QStringLiteral("Enterpri"), QStringLiteral("Key2"));

    TDbTable rates(&aDatabase);
    OpenLookup(rates, QStringLiteral("GSTRatePercent"), QStringLiteral("keyIDPeriod"));
    for (rates.First(); !rates.Eof(); rates.Next())
        fGstRates.push_back({rates.FieldByName(QStringLiteral("Rate")).AsFloat(),
                             rates.FieldByName(QStringLiteral("RateID")).AsInteger(),
                             DateField(rates, kPeriod)});
}

TExportObject::~TExportObject() = default;

void TExportObject::OpenLookup(TDbTable& aTable, const QString& aName, const QString& aIndex)
{
    aTable.SetTableName(aName);
    aTable.SetIndexName(aIndex);
    aTable.SetReadOnly(true);
    aTable.Open();
}

void TExportObject::Setup(const QString& aOutputFileName, const QStringList& aAccountCodesList,
                          const TMapList& aMapList, const QStringList& aSelectedEnterpriseList,
                          const std::vector<TDateTime>& aSelectedPeriodList,
                          IExportProgress* aProgessBar)
{
    FAccountCodesList = &aAccountCodesList;
    FMapList = &aMapList;
    FSelectedEnterpriseList = &aSelectedEnterpriseList;
    FSelectedPeriodList = &aSelectedPeriodList;
    FProgessBar = aProgessBar;
    OpenTransferFiles(aOutputFileName, FF, FErrorFile);
}

void TExportObject::Run(const std::function<void()>& aSteps)
{
    try {
        aSteps();
    } catch (...) {
        FF.Discard();
        // The run's own failure is the one to report, not a second one while the error file
        // is closed.
        try {
            FErrorFile.Discard();
        } catch (const EInOutError&) {
        }
        throw;
    }
    CloseFiles();
}

bool TExportObject::Walk(const std::function<void()>& aWriteDissection,
                         const std::function<void()>& aBeginTransaction,
                         const std::function<void()>& aEndTransaction)
{
    const int recordCount = int(FTransFile.RecordCount());
    int counter = 1;
    for (FTransFile.First(); !FTransFile.Eof(); FTransFile.Next()) {
        const QVariantList key{FTransFile.FieldValue(kAccountId),
                               FTransFile.FieldValue(kSubAccountId), FTransFile.FieldValue(kPeriod),
                               FTransFile.FieldValue(kTransNum)};
        // The range positions the cursor on the transaction's first dissection.
        FDissFile.SetRange(key, key);
        if (aBeginTransaction)
            aBeginTransaction();
        for (; !FDissFile.Eof(); FDissFile.Next())
            if (IsRecordSelected() && IsRecordOk())
                aWriteDissection();
        if (aEndTransaction)
            aEndTransaction();
        if (ExportAborted())
            return false;
        UpdateProgressBar(counter, recordCount);
    }
    return true;
}

void TExportObject::CloseFiles()
{
    // The error file is closed first: when the transfer file cannot take its name, the error
    // file still holds what was written.
    FErrorFile.Close();
    FF.Close();
}

bool TExportObject::IsRecordSelected()
{
    return IsAccountSelected() && IsEnterpriseSelected() && IsPeriodSelected();
}

bool TExportObject::IsAccountSelected()
{
    const QString account = FTransFile.FieldByName(kAccountId).AsString();
    for (const QString& line : *FAccountCodesList)
        if (line.section(u';', 0, 0) == account)
            return true;
    return false;
}

bool TExportObject::IsEnterpriseSelected()
{
    const TDbField ent = FDissFile.FieldByName(QStringLiteral("Ent ID"));
    const QString text = ent.AsString();
    for (const QString& line : *FSelectedEnterpriseList)
        if (line == text || (line == QStringLiteral("0") && ent.AsInteger() == 0))
            return true;
    return false;
}

bool TExportObject::IsPeriodSelected()
{
    const TDateTime period = DateField(FDissFile, kPeriod);
    for (const TDateTime month : *FSelectedPeriodList)
        if (SameMonth(period, month))
            return true;
    return false;
}

TDateTime TExportObject::TransPeriod()
{
    return DateField(FTransFile, kPeriod);
}

TDateTime TExportObject::TransDate()
{
    return DateField(FTransFile, QStringLiteral("Date"));
}

uint8_t TExportObject::TransType()
{
    return uint8_t(FTransFile.FieldByName(QStringLiteral("Type")).AsInteger());
}

bool TExportObject::IsTrackedForGST()
{
    return FTransFile.FieldByName(QStringLiteral("GST Status")).AsInteger() == 1;
}

bool TExportObject::IsInvoiceOnlyGSTTracking()
{
    return FTransFile.FieldByName(QStringLiteral("GST Status")).AsInteger() == 2;
}

QString TExportObject::GetDescription()
{
    const QString description = FTransFile.FieldByName(QStringLiteral("Description")).AsString();
    const QString comment = FDissFile.FieldByName(QStringLiteral("Comment")).AsString().trimmed();
    if (IsBlank(description))
        return comment;
    return description.trimmed() + QStringLiteral(" - ") + comment;
}

QString TExportObject::GetBankCode(const QString& aAccountId) const
{
    for (const QString& line : *FAccountCodesList) {
        const int semicolon = line.indexOf(u';');
        if (semicolon < 0 || line.left(semicolon) != aAccountId)
            continue;
        const int colon = line.indexOf(u':', semicolon + 1);
        return colon < 0 ? QString() : line.mid(semicolon + 1, colon - semicolon - 1);
    }
    return QString();
}

const TExportObject::TAccountRow& TExportObject::AccountRow(int aAccountId)
{
    auto found = FAccountRows.constFind(aAccountId);
    if (found != FAccountRows.constEnd())
        return *found;
    TAccountRow row;
    if (FAccountsTable.FindKey({aAccountId})) {
        row.Found = true;
        row.Name = FAccountsTable.FieldByName(QStringLiteral("Account Name")).AsString();
        row.Number = FAccountsTable.FieldByName(QStringLiteral("Account Number")).AsString();
        row.Type = FAccountsTable.FieldByName(QStringLiteral("Account Type")).AsInteger();
    }
    return *FAccountRows.insert(aAccountId, row);
}

const TExportObject::TSubAccountRow& TExportObject::SubAccountRow(int aSubAccountId)
{
    auto found = FSubAccountRows.constFind(aSubAccountId);
    if (found != FSubAccountRows.constEnd())
        return *found;
    TSubAccountRow row;
    if (FSubAcctTable.FindKey({aSubAccountId})) {
        row.Found = true;
        row.Name = FSubAcctTable.FieldByName(QStringLiteral("Name")).AsString();
        row.UnitsId = FSubAcctTable.FieldByName(QStringLiteral("Measurement Units ID")).AsInteger();
    }
    return *FSubAccountRows.insert(aSubAccountId, row);
}

QString TExportObject::GetBankName(int16_t aAccountId)
{
    return AccountRow(aAccountId).Name;
}

QString TExportObject::GetBankAccountNumber(const QString& aAccountId)
{
    bool ok = false;
    const int id = aAccountId.toInt(&ok);
    return ok ? AccountRow(id).Number : QString();
}

int TExportObject::GetBankAccountType(int16_t aAccountId)
{
    return AccountRow(aAccountId).Type;
}

int32_t TExportObject::SubCategoryId()
{
    return FDissFile.FieldByName(QStringLiteral("SubCategory ID")).AsInteger();
}

QString TExportObject::GetAccountCode()
{
    return FMapList->FindNewCodebyId(SubCategoryId());
}

QString TExportObject::GetAccountName()
{
    return FMapList->FindDescriptionById(SubCategoryId());
}

QString TExportObject::GetAccountNameLong()
{
    return FMapList->FindLongDescriptionById(SubCategoryId());
}

uint8_t TExportObject::GetAccountType()
{
    return FMapList->FindCatTypeById(SubCategoryId());
}

QString TExportObject::GetSubAcctName(int16_t aSubAccountId)
{
    return SubAccountRow(aSubAccountId).Name;
}

QString TExportObject::GetEnterpriseName(int32_t aEnterpriseId)
{
    if (!FEnterpriseTable.FindKey({aEnterpriseId}))
        return QString();
    return FEnterpriseTable.FieldByName(QStringLiteral("Ent Name")).AsString();
}

QString TExportObject::GetNumericReference(const QString& aText, const QString& aErrorResult)
{
    const QString text = aText.trimmed();
    for (const QChar c : text)
        if (!IsAsciiDigit(c))
            return aErrorResult == QStringLiteral("Return") ? text : aErrorResult;
    return text;
}

QVariantList TExportObject::DissectionKey()
{
    return {FDissFile.FieldValue(kAccountId), FDissFile.FieldValue(kSubAccountId),
            FDissFile.FieldValue(kPeriod), FDissFile.FieldValue(kTransNum),
            FDissFile.FieldValue(kDissectCount)};
}

QString TExportObject::GetQuantity()
{
    if (!FPhysicalFile.FindKey(DissectionKey()))
        return QString();
    const double quantity = FPhysicalFile.FieldByName(QStringLiteral("Quantity")).AsFloat();
    if (IsNearZero(quantity))
        return QString();
    const TSubAccountRow& subAccount =
        SubAccountRow(FPhysicalFile.FieldByName(kSubAccountId).AsInteger());
    if (!subAccount.Found)
        return QString();
    if (!FUnits)
        FUnits = std::make_unique<TMeasurementUnits>(FDatabase);
    const int unitsId = subAccount.UnitsId;
    FUnits->FindKey({unitsId});
    return QuantityText(FUnits->ConvertToUsed(unitsId, quantity), FFormatSettings);
}

uint8_t TExportObject::GetCategoryType()
{
    const int id = FDissFile.FieldByName(QStringLiteral("Category ID")).AsInteger();
    auto found = FCategoryTypes.constFind(id);
    if (found != FCategoryTypes.constEnd())
        return *found;
    const uint8_t type =
        FCatFile.FindKey({id})
            ? uint8_t(FCatFile.FieldByName(QStringLiteral("Category Type")).AsInteger())
            : 0;
    FCategoryTypes.insert(id, type);
    return type;
}

// The GST getters ask for the same dissection's row several times: it is sought once.
bool TExportObject::FindGSTLink()
{
    if (!FHasGSTLink)
        return false;
    const std::optional<qint64> dissection = FDissFile.RowId();
    if (!dissection || dissection != FGSTLinkOf) {
        FGSTLinkFound = FGSTLinkFile.FindKey(DissectionKey());
        FGSTLinkOf = dissection;
    }
    return FGSTLinkFound;
}

int32_t TExportObject::GetGSTRateID()
{
    if (!FindGSTLink())
        return -1;
    return FGSTLinkFile.FieldByName(QStringLiteral("GST Rate ID")).AsInteger();
}

// Rate 3 is New Zealand's standard rate (an Australian dataset has no rate 3); without it a New
// Zealand farm's taxable lines would go out with no GST rate.
bool TExportObject::IsTaxableRate()
{
    const int32_t id = GetGSTRateID();
    return id == 1 || id == 3 || id == 11;
}

bool TExportObject::IsTaxableOrAdjustmentRate()
{
    const int32_t id = GetGSTRateID();
    return IsTaxableRate() || id == 31;
}

double TExportObject::GetGSTRate()
{
    if (!IsTaxableOrAdjustmentRate())
        return 0;
    return FGSTLinkFile.FieldByName(QStringLiteral("Rate")).AsFloat();
}

int TExportObject::GetGSTClaimable()
{
    if (!IsTaxableOrAdjustmentRate())
        return 100;
    return int(std::lround(FGSTLinkFile.FieldByName(QStringLiteral("GST Claimable")).AsFloat()));
}

double TExportObject::GetGSTControlAmount()
{
    if (!FindGSTLink())
        throw EQvException(MissingGSTControlMessage);
    const QVariantList key{FGSTLinkFile.FieldValue(QStringLiteral("GST Account ID")), 0,
                           FGSTLinkFile.FieldValue(QStringLiteral("GST Period")),
                           FGSTLinkFile.FieldValue(QStringLiteral("GST Trans Num")),
                           FGSTLinkFile.FieldValue(kDissectCount)};
    if (!FGSTDissFile.FindKey(key))
        throw EQvException(MissingGSTControlMessage);
    return FGSTDissFile.FieldByName(QStringLiteral("Amount")).AsFloat();
}

QString TExportObject::GetGSTAmount(bool aInverseGST)
{
    return FormatSignedAmountFull(GetCategoryType(), TransType(), aInverseGST,
                                  GetGSTControlAmount(), FFormatSettings);
}

QString TExportObject::GetUnsignedGSTAmount()
{
    return FormatAbsAmount(GetCategoryType(), TransType(), GetGSTControlAmount(), FFormatSettings);
}

std::optional<TGstRate> TExportObject::FindGstRate(int32_t aRateId)
{
    const TDateTime period = TransPeriod();
    std::optional<TGstRate> earliest;
    std::optional<TGstRate> inForce;
    for (const TGstRate& rate : fGstRates) {
        if (rate.GstRateId != aRateId)
            continue;
        if (!earliest || rate.GSTPeriod < earliest->GSTPeriod)
            earliest = rate;
        if (double(period) != 0 && rate.GSTPeriod <= period &&
            (!inForce || rate.GSTPeriod > inForce->GSTPeriod))
            inForce = rate;
    }
    return inForce ? inForce : earliest;
}

double TExportObject::NzGstRate(int32_t aRateId)
{
    if (const std::optional<TGstRate> rate = FindGstRate(aRateId))
        return rate->GstRateRate;
    FErrorFile.WriteLn(
        QStringLiteral("WARNING: No rate entry for GST Rate Id %1 in \"%2\"; GST at %3% used")
            .arg(aRateId)
            .arg(GetDescription())
            .arg(NzStandardGstRate));
    return NzStandardGstRate;
}

void TExportObject::UpdateProgressBar(int& aCnt, int aRecordCount)
{
    if (!FProgessBar)
        return;
    FProgessBar->Show();
    FProgessBar->SetPercent(aRecordCount > 0 ? int(std::lround(100.0 * aCnt / aRecordCount)) : 0);
    ++aCnt;
    QCoreApplication::processEvents();
}

bool TSol6ExportObject::IsRecordOk()
{
    const TDateTime period = TransPeriod();
    const TDateTime date = TransDate();
    const QString periodText = PeriodMonthsText(1, false, period);
    if (periodText != PeriodMonthsText(1, false, date))
        ErrorFile().WriteLn(
            QStringLiteral("Date Warning- \"%1\": User has allocated the date of %2 to this "
                           "transaction for %3")
                .arg(GetDescription(),
                     MvFormatSettings::FormatDateTime(FormatSettings().ShortDateFormat,
                                                      date.ToDateTime(), FormatSettings()),
                     periodText));
    return true;
}

QString TSol6ExportObject::FormattedDate(TDateTime aDate) const
{
    return FormattedDate(aDate, FormatSettings());
}

QString TSol6ExportObject::FormattedDate(TDateTime aDate, const TFormatSettings& aFormatSettings)
{
    return MvFormatSettings::FormatDateTime(QStringLiteral("dd/mm/yy"), aDate.ToDateTime(),
                                            aFormatSettings);
}

std::optional<bool> TInvoiceOnlyList::Answered(int16_t aAcctID) const
{
    for (const TListItem& item : FItems)
        if (item.AcctID == aAcctID)
            return item.Include;
    return std::nullopt;
}

bool TInvoiceOnlyList::Ask(int16_t aAcctID, const QString& aName, const QString& aQuestion,
                           TTransferTextFile& aErrorFile)
{
    const bool include =
        TQvMessageService::AskYesNo(aQuestion, QString(), QString(), TQvMsgType::mtWarning, true);
    FItems.push_back({aAcctID, include});
    if (!include && aErrorFile.IsOpen())
        aErrorFile.WriteLn(
            QStringLiteral("Warning! \"%1\" account transactions not included").arg(aName));
    return include;
}

bool TInvoiceOnlyList::IncludeInvoiceOnly(int16_t aAcctID, const QString& aName,
                                          TTransferTextFile& aErrorFile)
{
    if (const auto answer = Answered(aAcctID))
        return *answer;
    return Ask(aAcctID, aName,
               QStringLiteral("Account \"%1\"\nhas GST tracking only for producing sales "
                              "documents.\n\nTransfer file entries from this account will not\n"
                              "include GST information.\n\nInclude these transactions from "
                              "\"%1\"?")
                   .arg(aName),
               aErrorFile);
}

bool TInvoiceOnlyList::IncludeInvoiceOnlyGST(int16_t aAcctID, const QString& aName,
                                             bool& aIncludeGST, TTransferTextFile& aErrorFile)
{
    if (const auto answer = Answered(aAcctID))
        return *answer;
    const bool include = Ask(aAcctID, aName,
                             QStringLiteral("Account \"%1\"\naccounts for GST on a Cash basis.\n\n"
                                            "Include these transactions from \"%1\"?")
                                 .arg(aName),
                             aErrorFile);
    if (include)
        aIncludeGST = TQvMessageService::AskYesNo(
            QStringLiteral("Include GST information for \n\"%1\"?").arg(aName), QString(),
            QString(), TQvMsgType::mtWarning, true);
    return include;
}
