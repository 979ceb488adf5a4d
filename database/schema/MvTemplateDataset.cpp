#include "database/schema/MvTemplateDataset.h"

#include "core/crypto/MvCipherKeys.h"
#include "core/crypto/MvPasswordHash.h"
#include "database/schema/QvReferentialIntegrity.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "platform/db/DbTransaction.h"
#include "platform/os/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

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

QString StagedFile(const QString& templateFile)
{
    return templateFile + QStringLiteral(".new");
}

// Written whole or not at all, and on the disk before it is put in place.
void StageCopy(const QString& source, const QString& target)
{
    QFile in(source); // not a database file: the build's own copy, which no connection holds
    QSaveFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        throw EMvException(QStringLiteral("Cannot write %1").arg(target));
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            throw EMvException(QStringLiteral("Cannot write %1").arg(target));
    }
    if (!out.commit())
        throw EMvException(QStringLiteral("Cannot write %1").arg(target));
}

// One rename that replaces the target: there is no moment without it.
bool PutInPlace(const QString& staged, const QString& target)
{
    return std::rename(QFile::encodeName(staged).constData(),
                       QFile::encodeName(target).constData()) == 0;
}

// A whole SQLite database file, by the engine's own reading of every page: a copy cut short is
// not. Only the engine opens it, so that no lock of a connection in this process is dropped.
bool IsWholeDatabaseFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    try {
        TDbDatabase db;
        db.SetDatabaseFile(path);
        db.SetReadOnly(true);
        db.Open();
        return true;
    } catch (const EDbError&) {
        return false;
    }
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

void TMvTemplateDataset::LoadSeeds(TDbDatabase& db, const QString& seedFolder,
                                   const QHash<QString, QString>& values)
{
    const QDir folder(seedFolder);
    const QStringList files = folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    TDbTransaction transaction(db);
    for (const auto& name : files) {
        QFile file(folder.filePath(name)); // not a database file: a seed script
        if (!file.open(QIODevice::ReadOnly))
            throw EMvException(
                QStringLiteral("Cannot read the seed script %1").arg(file.fileName()));
        QString script = QString::fromUtf8(file.readAll());
        for (auto it = values.begin(); it != values.end(); ++it)
            script.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
        for (const auto& statement : Statements(script)) {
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

void TMvTemplateDataset::Build(const QString& seedFolder, const QString& keysFile,
                               const QString& templateFile)
{
    const TMvCipherKeys keys = TMvCipherKeys::LoadFromFile(keysFile);
    const QHash<QString, QString> values{
        {QStringLiteral("DefaultAdminPasswordHash"),
         TMvPasswordHash::Hash(keys.Value(QStringLiteral("DefaultAdminPassword")))}};
    // The shared system folder is no place for a file that others could swap or read; a build
    // killed part-way leaves its folder to the next start's clean-up.
    QvOs::TWorkFolder work(QStringLiteral("template"));
    if (!work.isValid())
        throw EMvException(QStringLiteral("Cannot make a working folder for the template dataset"));
    const QString built = QDir(work.path()).filePath(QStringLiteral("Template.sqlite"));
    {
        TDbDatabase db;
        db.SetAliasPath(work.path());
        db.Create();
        CreateEmptyTables(db);
        LoadSeeds(db, seedFolder, values);
        // A compact copy without the write-ahead log beside it.
        db.Execute(QStringLiteral("VACUUM INTO ?"), {built});
        db.Close();
    }
    QDir().mkpath(QFileInfo(templateFile).absolutePath());
    const QString staged = StagedFile(templateFile);
    StageCopy(built, staged);
    if (!PutInPlace(staged, templateFile))
        throw EMvException(QStringLiteral("Cannot write %1").arg(templateFile));
}

void TMvTemplateDataset::TakeUpStagedTemplate(const QString& templateFile)
{
    const QString staged = StagedFile(templateFile);
    // A folder the user may not write keeps what it has.
    if (IsWholeDatabaseFile(staged))
        PutInPlace(staged, templateFile);
}
