#pragma once

// Writes the changes of an in-memory copy of table rows back to the source table: one INSERT,
// UPDATE or DELETE per changed record. The row to change is found by its key as loaded (a
// unique index's fields, or the auto-increment field), or, in a table without one, by all the
// values it was loaded with; an update or delete that finds no row raises EDbRecordChanged, so
// that the caller's transaction writes nothing rather than part. Every value is bound and
// every column is checked against the source table's columns.

#include "core/log/MvTxtLog.h"
#include "database/access/MvNexusDB.h"
#include "database/memtable/MvMemTable.h"

#include <QVariantMap>
#include <memory>

class TmvMemTableDeltaHandler : public TkbmCustomDeltaHandler
{
public:
    TmvMemTableDeltaHandler();
    ~TmvMemTableDeltaHandler() override;

    TDbTable* SourceTable() const { return fSourceTable; }
    // Binds the handler's query to the table's database.
    void SetSourceTable(TDbTable* aTable);

    QString LogFileName() const { return fLog->LogFileName(); }
    void SetLogFileName(const QString& aName) { fLog->SetLogFileName(aName); }
    bool LoggingOn() const { return fLoggingOn; }
    // Raises EMvException "Cannot enable log: LogFileName is blank" without a file name.
    void SetLoggingOn(bool aValue);

    void Resolve() override;
    void ResolveStatus(TUpdateStatus aStatusToResolve) override;

protected:
    void InsertRecord(bool& aRetry) override;
    void DeleteRecord(bool& aRetry) override;
    void ModifyRecord(bool& aRetry) override;

private:
    struct TTarget;
    // The source table's quoted name and its columns; raises for a field it does not have.
    TTarget Target() const;
    static QList<int> KeyOf(const TTarget& aTarget);
    // The WHERE part from the loaded key, or all loaded values; empty when there are no data
    // fields.
    QString WhereOldValues(const TTarget& aTarget, QVariantMap& aValues) const;
    // "ID=12" for a row with a key; empty without one.
    QString RowDescription(const TTarget& aTarget) const;
    // Raises when the statement just run changed no row.
    void RequireOneRow(const TTarget& aTarget, const QString& aOperation);
    QString Bind(const TTarget& aTarget, int aField, const QVariant& aValue,
                 QVariantMap& aValues) const;
    void Run(const QString& aOperation, const QString& aSql, const QVariantMap& aValues);
    void LogEvent(const QString& aText) const;
    void LogFailure(const QString& aOperation, const QString& aMessage) const;
    void LogMarker(const QString& aText) const;

    TDbTable* fSourceTable = nullptr;
    std::unique_ptr<TMvQuery> fQuery;
    std::unique_ptr<TTextLog> fLog;
    bool fLoggingOn = false;
};
