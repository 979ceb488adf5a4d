/*
 * Copies the mapping tables of the open dataset into a separate database file, and single files to
 * a path, asking before either replaces something. CopyMappingFiles does its checks and questions
 * first and changes tables only afterwards, in one transaction of the target in which CopyTable
 * runs once per table. An EMvException raised on the way becomes a message to the user and a false
 * result.
 */
#include "export/EMappingFiles.h"

#include "core/base/MvExcept.h"
#include "core/log/Qv.MessageService.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbTable.h"
#include "platform/db/DbTransaction.h"
#include "platform/os/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// A server's dataset has no file: its table is named with the dataset's alias.
QString SourceTableText(TDbDatabase& source, const QString& table)
{
    if (source.ServerMode() != TDbServerMode::smEmbedded)
        return QStringLiteral("%1 in %2").arg(table, source.AliasName());
    return DatasetTableText(source.DataFolder(), table);
}

// How the messages name a table of the target: in the mapping file the user will find there.
QString TargetTableText(const QString& targetFolder, const QString& table)
{
    return DatasetTableText(targetFolder, table, MappingFileName);
}

void ErrorMsg(const QString& text)
{
    TQvMessageService::Show([text](IQvMessageService& service) {
        service.ProductTechnicalMsg(text, QString(), QString(), QString(), TQvMsgType::mtError);
    });
}

void CopyingFailed(const QString& sourcePath, const QString& targetPath, const QString& reason)
{
    QString text = QStringLiteral("Error copying \r\n%1\r\nto\r\n%2").arg(sourcePath, targetPath);
    if (!reason.isEmpty())
        text += QStringLiteral("\r\n") + reason;
    ErrorMsg(text);
}

bool SameFolder(const QString& a, const QString& b)
{
    // canonicalFilePath resolves links and "..", so two spellings of one place match. It is empty
    // for a path that does not exist, hence the check that keeps two missing paths from passing as
    // equal. MappingCopyRefusal uses this for files as well as folders.
    const QString left = QFileInfo(a).canonicalFilePath();
    return !left.isEmpty() && left == QFileInfo(b).canonicalFilePath();
}

// The source's rows replace the target's; the table is made from the source's definition when
// the target lacks it or defines it otherwise. No integrity trigger of the target fires on the
// rows replaced, as none did when the table's file was copied whole.
void CopyTable(TDbDatabase& source, TDbDatabase& target, const QString& tableName)
{
    TDbTableDef def = source.TableDefinition(tableName);
    def.TableName = source.ResolveTableName(tableName);
    if (target.TableExists(tableName)) {
        TDbTableDef current = target.TableDefinition(tableName);
        // Giving both definitions the same name takes the name out of the comparison, so only the
        // rest of the definition decides whether the table is emptied or made anew.
        current.TableName = def.TableName;
        if (current == def) {
            target.EmptyTable(tableName);
        } else {
            target.DeleteTable(tableName);
            target.CreateTable(def);
        }
    } else {
        target.CreateTable(def);
    }

    const TDbDialect& d = target.Dialect();
    QStringList columns;
    QStringList marks;
    // Names and marks follow def.Fields, and the row loop below adds its values in the same order;
    // fields A, B and C give (A, B, C) and (?, ?, ?).
    for (const auto& field : def.Fields) {
        columns << target.QuoteName(field.Name);
        marks << QStringLiteral("?");
    }
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(target.QuoteName(target.ResolveTableName(tableName)),
                 columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    TDbTable rows(&source);
    rows.SetTableName(tableName);
    rows.SetIndexName(SequentialAccessIndexName);
    rows.SetReadOnly(true);
    rows.Open();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        QVariantList values;
        // Fields(i) is read by position, so the opened table has to present its fields in the
        // order of the definition.
        for (int i = 0; i < def.Fields.size(); ++i)
            values << d.ToStored(def.Fields[i], rows.Fields(i).Value());
        target.Execute(insert, values);
    }
}

} // namespace

QString MappingCopyRefusal(TDbDatabase& source, const QString& targetFolder)
{
    // The folders are compared first, then the dataset files, which also catches a folder whose
    // dataset file is a symbolic link to the open one. For a server's dataset no target is
    // refused.
    const bool ownFolder =
        source.ServerMode() == TDbServerMode::smEmbedded &&
        (SameFolder(source.DataFolder(), targetFolder) ||
         (!source.DatabaseFile().isEmpty() &&
          SameFolder(source.DatabaseFile(), QDir(targetFolder).filePath(DatasetFileName))));
    if (!ownFolder)
        return QString();
    return QStringLiteral("The mapping files cannot be copied to %1: it is the folder of the open "
                          "dataset.\r\nPlease choose another folder.")
        .arg(QDir::toNativeSeparators(targetFolder));
}

bool CopyMappingFiles(TDbDatabase& source, const QString& targetFolder)
{
    QStringList tables = MappingTableNames;
    if (source.TableExists(RecordIdMapTableName))
        tables << RecordIdMapTableName;

    // The refusal and the missing tables are settled before mkpath, so neither leaves a new folder
    // behind.
    const QString refusal = MappingCopyRefusal(source, targetFolder);
    if (!refusal.isEmpty()) {
        ErrorMsg(refusal);
        return false;
    }
    for (const QString& table : tables)
        if (!source.TableExists(table)) {
            CopyingFailed(SourceTableText(source, table), TargetTableText(targetFolder, table),
                          QString());
            return false;
        }

    if (!QDir().mkpath(targetFolder)) {
        CopyingFailed(SourceTableText(source, tables.first()),
                      TargetTableText(targetFolder, tables.first()),
                      QStringLiteral("The folder cannot be created."));
        return false;
    }
    // Names the table in the message of the handler below; a failure to open the target file,
    // before any table is copied, is reported under the first one.
    QString current = tables.first();
    try {
        TDbDatabase target;
        const QString file = QDir(targetFolder).filePath(MappingFileName);
        target.SetDatabaseFile(file);
        if (QFileInfo::exists(file))
            target.Open();
        else
            target.Create();
        // All questions come before the transaction, so one No leaves every table of the target as
        // it was, including those already agreed to.
        for (const QString& table : tables) {
            if (!target.TableExists(table))
                continue;
            const QString text = QStringLiteral("%1 already exists. Overwite?")
                                     .arg(TargetTableText(targetFolder, table));
            if (!TQvMessageService::AskYesNo(text, QString(), QString(), TQvMsgType::mtWarning,
                                             false))
                return false;
        }
        // The company goes before the dataset record, which names it.
        QStringList order = tables;
        // CategMap, Dataset, Company becomes CategMap, Company, Dataset; a record-id map at the
        // end keeps its place.
        order.move(order.indexOf(QStringLiteral("Company")),
                   order.indexOf(QStringLiteral("Dataset")));
        TDbTransaction transaction(target);
        for (const QString& table : order) {
            current = table;
            CopyTable(source, target, table);
        }
        transaction.Commit();
    } catch (const EMvException& e) {
        CopyingFailed(SourceTableText(source, current), TargetTableText(targetFolder, current),
                      e.Message());
        return false;
    }
    const QString where = QDir::toNativeSeparators(QDir(targetFolder).filePath(MappingFileName));
    TQvMessageService::Show([where](IQvMessageService& service) {
        service.ProductInfoMsgEx(QStringLiteral("The mapping files were copied to %1.").arg(where),
                                 QString());
    });
    return true;
}

bool CopyFileAsking(const QString& sourcePath, const QString& targetPath)
{
    if (QFileInfo::exists(targetPath) &&
        !TQvMessageService::AskYesNo(QStringLiteral("%1 already exists. Overwite?")
                                         .arg(QDir::toNativeSeparators(targetPath)),
                                     QString(), QString(), TQvMsgType::mtWarning, false))
        return false;
    // An empty reason stands for success through the rest of the function, so each failing step
    // has to fill it; the final result depends on nothing else.
    QString reason;
    std::unique_ptr<QFile> source;
    if (!QDir().mkpath(QFileInfo(targetPath).absolutePath()))
        reason = QStringLiteral("The folder cannot be created.");
    else
        source = QvOs::OpenRegularFile(sourcePath, QvOs::MaxTransferFileSize, reason);
    if (source) {
        // Data goes to a temporary file that takes the target's name only in commit, so a failure
        // midway leaves an existing target intact.
        QSaveFile target(targetPath);
        if (!target.open(QIODevice::WriteOnly)) {
            reason = target.errorString();
        } else {
            while (!source->atEnd() && reason.isEmpty()) {
                const QByteArray chunk = source->read(1 << 16);
                // atEnd() was false just before, so an empty chunk means a failed read; treating
                // it as an error also ends the loop.
                if (chunk.isEmpty() || target.write(chunk) != chunk.size())
                    reason = chunk.isEmpty() ? source->errorString() : target.errorString();
            }
            if (reason.isEmpty() && !target.commit())
                reason = target.errorString();
            if (!reason.isEmpty())
                target.cancelWriting();
        }
    }
    if (reason.isEmpty())
        return true;
    CopyingFailed(sourcePath, targetPath, reason);
    return false;
}
