#include "database/access/MvDB.h"

#include "core/base/MvExcept.h"
#include "core/base/MvString.h"
#include "platform/db/DbSession.h"
#include "platform/db/DbTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Written once at start-up, before any access object exists; read without a lock afterwards.
QString gTemplateDir;
TDataAccessCreateCallback gCommonCreateCallback;

QString BaseName(const QString& aFilePath)
{
    return QFileInfo(aFilePath).completeBaseName();
}

QString DatabaseFolder(TDbDatabase& aDatabase)
{
    if (!aDatabase.AliasPath().isEmpty())
        return aDatabase.AliasPath();
    if (aDatabase.Session())
        return aDatabase.Session()->GetAliasPath(aDatabase.AliasName());
    return {};
}

} // namespace

std::span<const TBudgetWorkTableKind> BudgetWorkTableKinds()
{
    using namespace Qt::Literals::StringLiterals;
    static const TBudgetWorkTableKind kinds[] = {
        {"-pww"_L1, "Budget Worktables"_L1, 3},   {"-pbw"_L1, "Budget Cell Data"_L1, 1},
        {"-pmw"_L1, "Budget Plan Members"_L1, 4}, {"-psw"_L1, "Budget Plan Size"_L1, 6},
        {"-ppw"_L1, "Budget Plan Data"_L1, 5},    {"-ptw"_L1, "Budget Planning ID"_L1, 7},
        {"-piw"_L1, "Budget Interest"_L1, 2},     {"-psn"_L1, "Budget Sheets"_L1, 8}};
    return kinds;
}

// Budget work tables are named after their plan; their template is the structure they share.
QString BudgetWorkTableStructure(const QString& aFileName)
{
    for (const TBudgetWorkTableKind& kind : BudgetWorkTableKinds())
        if (aFileName.contains(kind.Suffix, Qt::CaseSensitive))
            return kind.DictionaryTable;
    return {};
}

void SetDataAccessTemplateDir(const QString& aFolder)
{
    gTemplateDir = aFolder;
    if (!gTemplateDir.isEmpty() && !gTemplateDir.endsWith(QLatin1Char('/')))
        gTemplateDir += QLatin1Char('/');
}

QString DataAccessTemplateDir()
{
    return gTemplateDir;
}

bool CopyTemplateDatasetTable(const QString& aTemplateFile, const QString& aTemplateTable,
                              TDbDatabase& aTarget, const QString& aTargetTable)
{
    if (!QFileInfo(aTemplateFile).isFile())
        return false;
    // Read-only, so that the installed file is never written (journal files, a read-only program
    // folder); only the engine opens it, so that no lock of a connection on it is dropped.
    auto session = std::make_shared<TDbSession>();
    TDbDatabase source(session);
    source.SetDatabaseFile(aTemplateFile);
    source.SetReadOnly(true);
    source.Open();
    if (!source.TableExists(aTemplateTable))
        return false;
    TDbTableDef def = source.TableDefinition(aTemplateTable);
    def.TableName = aTargetTable;

    TDbTransaction transaction(aTarget);
    if (aTarget.TableExists(aTargetTable))
        aTarget.EmptyTable(aTargetTable);
    else
        aTarget.CreateTable(def);
    TDbQuery rows(&source);
    rows.SetSQL(QStringLiteral("SELECT * FROM ") +
                source.QuoteName(source.ResolveTableName(aTemplateTable)));
    rows.Open();
    TDbTable target(&aTarget);
    target.SetTableName(aTargetTable);
    target.Open();
    const QStringList fields = target.FieldNames();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        target.Append();
        for (const QString& field : fields) {
            const TDbField value = rows.FindField(field);
            if (value.IsValid())
                target.FieldByName(field).SetValue(value.Value());
        }
        target.Post();
    }
    target.Close();
    rows.Close();
    transaction.Commit();
    return true;
}

TDataAccess::TDataAccess(const QString& aAliasName, const QString& FilePathName,
                         const QString& FileIndexName, TReadWrite AReadWrite,
                         TDbDatabase* ADatabase)
    : FFilePath(FilePathName)
{
    if (IsBlank(gTemplateDir))
        throw MvDB::EDirectoryPathNotSet(QStringLiteral("Template directory path is not set"));
    FTableName = QFileInfo(FFilePath).fileName();
    Bind(aAliasName, ADatabase);
    daDataTable->SetTableName(BaseName(FFilePath));
    daDataTable->SetIndexName(FileIndexName);
    ApplyReadWrite(*daDataTable, AReadWrite);
}

TDataAccess::TDataAccess(const QString& ATableName, const QString& AIndexName,
                         TReadWrite AReadWrite, TDbDatabase* ADatabase)
    : TDataAccess(QString(), QDir(DatabaseFolder(*ADatabase)).filePath(ATableName), AIndexName,
                  AReadWrite, ADatabase)
{}

TDataAccess::~TDataAccess()
{
    // The table and the query go before the database that the other alias opened for them.
    try {
        daDataTable->Close();
    } catch (...) {
    }
    daQuery->Close();
}

void TDataAccess::Bind(const QString& aAliasName, TDbDatabase* ADatabase)
{
    if (!IsBlank(aAliasName))
        fAliasDatabase = OpenOtherAlias(*ADatabase, aAliasName);
    TDbDatabase* database = fAliasDatabase ? fAliasDatabase.get() : ADatabase;
    daDataTable->SetDatabase(database);
    daQuery->SetDatabase(database);
    if (fAliasDatabase)
        daDataTable->SetTimeOut(3000);
}

TDbDatabase& TDataAccess::BoundDatabase() const
{
    return *daDataTable->Database();
}

bool TDataAccess::TableExists() const
{
    return BoundDatabase().TableExists(daDataTable->TableName());
}

void TDataAccess::SetCommonCreateCallback(TDataAccessCreateCallback aCallback)
{
    gCommonCreateCallback = std::move(aCallback);
}

void TDataAccess::CallCommonCreateCallback()
{
    if (daCommonCreateCallbackActive && gCommonCreateCallback &&
        !daDataTable->TableName().isEmpty())
        gCommonCreateCallback(*daDataTable);
}

bool TDataAccess::CopyTemplate(const QString& aTemplateTable)
{
    try {
        return CopyTemplateDatasetTable(gTemplateDir + TemplateDatasetFileName, aTemplateTable,
                                        BoundDatabase(), daDataTable->TableName());
    } catch (const EDbError&) {
        return false;
    }
}

void TDataAccess::TableCreate(bool Overwrite)
{
    if (!Overwrite && TableExists())
        return;
    const QString fileName = QFileInfo(FFilePath).fileName();
    const bool wasActive = daDataTable->Active();
    TableClose();
    bool copied = CopyTemplate(BaseName(fileName));
    if (!copied) {
        const QString substitute = BudgetWorkTableStructure(fileName);
        if (!substitute.isEmpty())
            copied = CopyTemplate(substitute);
    }
    if (!copied)
        throw MvDB::EMissingDataFile(QStringLiteral("Error 1 copying new file\r") +
                                     TableFileText(FFilePath));
    CallCommonCreateCallback();
    if (wasActive)
        TableOpen();
}

void TDataAccess::TableClone(const QString& ASourceFile, bool Overwrite)
{
    const QString target = QFileInfo(FFilePath).path() + QLatin1Char('/') + BaseName(FFilePath) +
                           QStringLiteral(".nx1");
    const QString targetTable = BaseName(target);
    if (!Overwrite || BoundDatabase().TableExists(targetTable))
        return;
    bool copied = false;
    try {
        copied = CopyTemplateDatasetTable(gTemplateDir + TemplateDatasetFileName,
                                          BaseName(ASourceFile), BoundDatabase(), targetTable);
    } catch (const EDbError&) {
        copied = false;
    }
    daDataTable->SetTableName(targetTable);
    FFilePath = QFileInfo(target).fileName().section(QLatin1Char(';'), 0, 0);
    if (copied)
        CallCommonCreateCallback();
}

void TDataAccess::RaiseMissingTable() const
{
    throw MvDB::EMissingDataFile(QStringLiteral("Data file not open- \r\n") +
                                 TableFileText(FFilePath));
}

void TDataAccess::SetRange(const QVariantList& aStartValues, const QVariantList& aEndValues)
{
    CancelRange();
    daDataTable->SetRange(aStartValues, aEndValues);
    FRangeSet = true;
}
