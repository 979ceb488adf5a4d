#pragma once

// SQL with named parameters (":Name"), run as a statement or opened as a result to walk.

#include "platform/db/DbField.h"
#include "platform/db/DbTypes.h"

#include <QSqlQuery>
#include <QVector>
#include <memory>

class TDbDatabase;

struct TDbParam
{
    QString Name;
    QVariant Value;
    bool IsNull() const { return Value.isNull(); }
    void Clear() { Value = QVariant(); }
};

class TDbQuery : public IDbFieldOwner
{
public:
    explicit TDbQuery(TDbDatabase* db = nullptr);
    ~TDbQuery() override;
    TDbQuery(const TDbQuery&) = delete;
    TDbQuery& operator=(const TDbQuery&) = delete;

    TDbDatabase* Database() const { return FDb; }
    void SetDatabase(TDbDatabase* db);
    QString SQL() const { return FSql; }
    // Closes the query; parameters named in the text are kept with their values.
    void SetSQL(const QString& sql);
    // Milliseconds a statement waits for a busy engine or a lock; negative: the database's.
    int TimeOut() const { return FTimeOut; }
    void SetTimeOut(int ms) { FTimeOut = ms; }

    // Parameters in order of first appearance in the text; unknown names raise
    // "Parameter '%s' not found".
    QList<TDbParam>& Params() { return FParams; }
    TDbParam& ParamByName(const QString& name);
    TDbParam* FindParam(const QString& name);
    void SetParam(const QString& name, const QVariant& value) { ParamByName(name).Value = value; }

    void Prepare();
    void Open();
    void ExecSQL();
    int RowsAffected() const { return FRowsAffected; }
    void Close();
    bool Active() const { return FActive; }

    void First();
    void Next();
    void Prior();
    void Last();
    bool Bof() const { return FBof; }
    bool Eof() const { return FEof; }
    bool IsEmpty() const { return FActive && FBof && FEof; }
    int RecordCount();

    int FieldCount() const { return int(FFieldDefs.size()); }
    QStringList FieldNames() const;
    TDbField FieldByName(const QString& name);
    TDbField FindField(const QString& name);
    TDbField Fields(int index) { return TDbField(this, index); }

    const TDbFieldDef& FieldDefAt(int index) const override;
    QVariant FieldValueAt(int index) const override;
    void SetFieldValueAt(int index, const QVariant& value) override;

private:
    void Run(bool forResult);
    void ReadRow();

    TDbDatabase* FDb = nullptr;
    QString FSql;
    int FTimeOut = -1;
    QList<TDbParam> FParams;
    std::unique_ptr<QSqlQuery> FQuery;
    bool FActive = false;
    bool FBof = true;
    bool FEof = true;
    int FRowsAffected = -1;
    QList<TDbFieldDef> FFieldDefs;
    QVector<QVariant> FRow;
};
