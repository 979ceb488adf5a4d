#pragma once

// Table definitions, values and errors shared by every part of the database engine layer.

#include "core/base/MvExcept.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <optional>

// Which engine a session talks to: the dataset file in a data folder, or a database server.
enum class TDbServerMode { smEmbedded, smRemote };

// The field types that table definitions use; each has one SQL type per engine (DbDialect).
enum class TDbFieldType {
    ftBoolean,
    ftChar,
    ftWideChar,
    ftByte,
    ftWord16,
    ftWord32,
    ftInt8,
    ftInt16,
    ftInt32,
    ftInt64,
    ftAutoInc,
    ftSingle,
    ftDouble,
    ftExtended,
    ftCurrency,
    ftDate,
    ftTime,
    ftDateTime,
    ftBlob,
    ftBlobMemo,
    ftBlobGraphic,
    ftShortString,
    ftNullString,
    ftWideString,
    ftGuid,
    ftBCD,
    ftBlobWideMemo
};

// A default value: a constant, the current date and time, or a new GUID.
enum class TDbDefaultKind { dkNone, dkConstant, dkCurrentDateTime, dkNewGuid };

struct TDbDefaultDef
{
    TDbDefaultKind Kind = TDbDefaultKind::dkNone;
    QVariant Value;                // for dkConstant
    bool ApplyOnInsert = true;     // to a null field of an inserted row
    bool ApplyOnModify = false;    // also to a null field of a changed row
    bool OverwriteNonNull = false; // where it applies, it replaces any value
};

struct TDbFieldDef
{
    QString Name;
    TDbFieldType Type = TDbFieldType::ftInt32;
    int Units = 0; // most characters of a text field; display digits otherwise
    int Decimals = 0;
    bool Required = false;
    QString Description;
    TDbDefaultDef Default;
};

// How an index treats equal keys: unique (nulls count as equal values), unique unless the key
// holds a null, or duplicates allowed.
enum class TDbIndexDups { idNone, idNull, idAll };

struct TDbIndexFieldDef
{
    QString FieldName;
    bool Descending = false;
    bool IgnoreCase = false; // a text key compared without regard to case (any letter)
};

struct TDbIndexDef
{
    QString Name;
    TDbIndexDups Dups = TDbIndexDups::idAll;
    QString Description;
    QList<TDbIndexFieldDef> Fields;
};

// A referential-integrity reference as the dictionary declares it; kept with the definition.
enum class TDbReferenceAction {
    raTargetRequired,
    raCascadeDelete,
    raCascadeModify,
    raBlockDelete,
    raBlockModify
};

struct TDbReferenceSource
{
    QString FieldName;
    bool SkipOnNull = false;
};

struct TDbReferenceActionDef
{
    TDbReferenceAction Action = TDbReferenceAction::raTargetRequired;
    bool SkipOnNull = false;
};

struct TDbReferenceDef
{
    QString TargetTable;
    QString TargetIndex;
    QList<TDbReferenceSource> Sources;
    QList<TDbReferenceActionDef> Actions;
};

// The name of the index that stands for the insertion order (the hidden row id).
inline const QString SequentialAccessIndexName = QStringLiteral("Sequential Access Index");

// One table's definition: fields in record order, indices, references and storage options.
class TDbTableDef
{
public:
    QString TableName;
    QList<TDbFieldDef> Fields;
    QList<TDbIndexDef> Indices; // the row-id index is implied and not listed
    QList<TDbReferenceDef> References;
    QString DefaultIndex;     // empty: row-id order
    QString EncryptionEngine; // kept as declared; rows are stored as ordinary rows
    int BlockSize = 4096;

    // Lookups ignore case, as the engine compares names.
    int FieldIndex(const QString& name) const;
    const TDbFieldDef* FindField(const QString& name) const;
    const TDbIndexDef* FindIndex(const QString& name) const;

    // Field and index names unique (without case), index fields naming fields; raises EDbError.
    void Validate() const;

    // A stable text form, stored with the table so that the definition can be read back.
    QString ToJson() const;
    static TDbTableDef FromJson(const QString& json);

    bool operator==(const TDbTableDef& other) const { return ToJson() == other.ToJson(); }
};

// A failure of the engine: Code is the engine's own error code (SQLSTATE for the server, the
// SQLite result code for the embedded engine), or one of the layer's codes below.
class EDbError : public EMvException
{
public:
    EDbError(const QString& message, const QString& code = QString())
        : EMvException(message)
        , FCode(code)
    {}
    const QString& Code() const noexcept { return FCode; }

private:
    QString FCode;
};

// The table does not exist in the database.
QV_DECLARE_EXCEPTION(EDbMissingTable, EDbError);
// A record or table lock, or an exclusive open, held by another client.
QV_DECLARE_EXCEPTION(EDbLockError, EDbError);
// The record was changed by another writer since the cursor read it; nothing was written.
QV_DECLARE_EXCEPTION(EDbRecordChanged, EDbError);
// The server ended the connection or stopped answering (it stopped or restarted, ended the
// session, or the network between went): nothing more runs on it, and what was not committed is
// gone. Server is "host:port"; the message keeps the statement that met the loss, for the log.
class EDbConnectionLost : public EDbError
{
public:
    EDbConnectionLost(const QString& server, const QString& database, const QString& statement);
    const QString& Server() const noexcept { return FServer; }
    const QString& Database() const noexcept { return FDatabase; }

private:
    QString FServer;
    QString FDatabase;
};

// The layer's own error codes.
namespace DbErrorCode {
inline const QString MissingTable = QStringLiteral("QV001");
inline const QString Locked = QStringLiteral("QV002");
inline const QString ReadOnly = QStringLiteral("QV003");
inline const QString NotFound = QStringLiteral("QV004");
inline const QString Required = QStringLiteral("QV005");
inline const QString TooLong = QStringLiteral("QV006");
inline const QString BadName = QStringLiteral("QV007");
inline const QString BadState = QStringLiteral("QV008");
inline const QString BadFilter = QStringLiteral("QV009");
inline const QString NotConnected = QStringLiteral("QV010");
inline const QString RecordChanged = QStringLiteral("QV011");
inline const QString Damaged = QStringLiteral("QV012");
// The server's dump and load tools are missing or older than the server.
inline const QString NoTools = QStringLiteral("QV013");
} // namespace DbErrorCode

// The refusal of a change that another connection's write kept waiting for its whole time-out;
// detail says where, when known ("(table People)").
EDbLockError DbBusyError(const QString& detail = QString());
