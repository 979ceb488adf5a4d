#pragma once

// What the financial table views share: typed reads of the current record's fields (the table
// opened first), the key-field getters of the transaction-like tables, and the range by typed
// values for the views that offer it.

#include "upgrade/checks/Fin.DataSource.Interfaces.h"

#include <initializer_list>

class TFinTableInterfaced : public TMvTableInterfaced
{
public:
    using TMvTableInterfaced::TMvTableInterfaced;

protected:
    int32_t IntegerField(const QString& aName);
    double FloatField(const QString& aName);
    bool BooleanField(const QString& aName);
    QString TextField(const QString& aName);
    // 0 when empty.
    TDateTime DateField(const QString& aName);
    bool IsNullField(const QString& aName);

    enum class TKeyKind { Integer, Date };
    // A range over the leading fields of the default index, one kind per field: as many fields
    // as aStart holds values, at most as many as aKeys names. An empty aStart leaves the range
    // as it is. Raises EConvertError for a value that is not of its field's kind.
    void SetRangeByKinds(const TValueArray& aStart, const TValueArray& aEnd,
                         std::initializer_list<TKeyKind> aKeys);
};

template <class TInterface>
class TTransactKeyFields : public TFinTableInterfaced, public virtual TInterface
{
public:
    using TFinTableInterfaced::TFinTableInterfaced;
    TDbDatabase& GetReadDatabase() override
    {
        EnsureTable();
        return *GetDatabase();
    }
    int32_t GetAccountID() override { return IntegerField(QStringLiteral("Account ID")); }
    int32_t GetSubAccountID() override { return IntegerField(QStringLiteral("SubAccount ID")); }
    TDateTime GetPeriod() override { return DateField(QStringLiteral("Period")); }
    int32_t GetTransNum() override { return IntegerField(QStringLiteral("Trans Num")); }
};

template <class TInterface> class TDissectKeyFields : public TTransactKeyFields<TInterface>
{
public:
    using TTransactKeyFields<TInterface>::TTransactKeyFields;
    int32_t GetDissectCount() override
    {
        return this->IntegerField(QStringLiteral("Dissect Count"));
    }
};
