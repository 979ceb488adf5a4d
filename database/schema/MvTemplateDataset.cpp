#include "database/schema/MvTemplateDataset.h"

#include "database/schema/QvReferentialIntegrity.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "platform/db/DbTransaction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Splits a script at the semicolons that end a line outside a quoted text.
QStringList Statements(const QString& script)
{
    QStringList statements;
    QString current;
    bool quoted = false;
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!quoted && (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("--"))))
            continue;
        current += line + QLatin1Char('\n');
        for (const QChar c : line)
            if (c == QLatin1Char('\''))
                quoted = !quoted;
        if (!quoted && trimmed.endsWith(QLatin1Char(';'))) {
            statements << current.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

} // namespace

void TMvTemplateDataset::CreateEmptyTables(TDbDatabase& db)
{
    TDbTransaction transaction(db);
    for (const auto& info : nxcgTableInfos())
        if (info.Callback && !db.TableExists(info.TableName))
            db.CreateTable(info.Callback()->Table);
    for (const auto& info : nxcgTableInfos())
        if (info.Callback)
            TQvReferentialIntegrity::InstallTriggers(db, info.TableName);
    transaction.Commit();
}

void TMvTemplateDataset::LoadSeeds(TDbDatabase& db, const QString& seedFolder)
{
    const QDir folder(seedFolder);
    const QStringList files = folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    TDbTransaction transaction(db);
    for (const auto& name : files) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw EMvException(
                QStringLiteral("Cannot read the seed script %1").arg(file.fileName()));
        for (const auto& statement : Statements(QString::fromUtf8(file.readAll()))) {
            try {
                db.Execute(statement);
            } catch (const EMvException& e) {
                throw EMvException(
                    QStringLiteral("Seed script %1 failed: %2").arg(name, e.Message()));
            }
        }
    }
    transaction.Commit();
}

void TMvTemplateDataset::Build(const QString& seedFolder, const QString& templateFile)
{
    QTemporaryDir work;
    if (!work.isValid())
        throw EMvException(QStringLiteral("Cannot make a working folder for the template dataset"));
    const QString built = QDir(work.path()).filePath(QStringLiteral("Template.sqlite"));
    {
        TDbDatabase db;
        db.SetAliasPath(work.path());
        db.Open();
        CreateEmptyTables(db);
        LoadSeeds(db, seedFolder);
        // A compact copy without the write-ahead log beside it.
        db.Execute(QStringLiteral("VACUUM INTO ?"), {built});
        db.Close();
    }
    QDir().mkpath(QFileInfo(templateFile).absolutePath());
    const QString staging = templateFile + QStringLiteral(".new");
    QFile::remove(staging);
    if (!QFile::copy(built, staging))
        throw EMvException(QStringLiteral("Cannot write %1").arg(staging));
    QFile::remove(templateFile);
    if (!QFile::rename(staging, templateFile))
        throw EMvException(QStringLiteral("Cannot write %1").arg(templateFile));
}
