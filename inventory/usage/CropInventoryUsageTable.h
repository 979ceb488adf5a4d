#pragma once

// The usage table: one row per batch a usage may take from or took from, with a cursor, a filter
// given as text, an order, and the row handlers the usage data module attaches. A state guard
// puts the filter, the order and the handlers back as they were when it goes.

#include "core/base/MvDateTime.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

enum class TUsageField {
    None,
    BatchNumber,
    ExpiryDate,
    Quantity,
    QuantityTaken,
    Empty,
    ExpiryStatus,
    CostPerUnit,
    ProductID,
    StorageID
};

struct TInventoryUsageRow
{
    QString BatchNumber;
    TDateTime ExpiryDate; // 0 for none
    double Quantity = 0;  // still available in the batch after this usage
    std::optional<double> QuantityTaken;
    bool Empty = false;
    int32_t ExpiryStatus = 0;
    std::optional<double> CostPerUnit; // money: set through SetCostPerUnit
    TDateTime Date;
    double FeedmixQty = 0;
    int32_t ProductID = 0;
    int32_t StorageID = 0;
    int32_t QuantityUnitID = 0;
    int32_t PurchaseID = 0;
    int32_t QuantityTakenUnitID = 0;

    bool IsInventoryRow() const { return StorageID > 0; }
    double Taken() const { return QuantityTaken.value_or(0); }
    double Cost() const { return CostPerUnit.value_or(0); }
    // A cost per unit is money: rounded to four decimals here and nowhere else.
    void SetCostPerUnit(std::optional<double> aValue);
};

class TInventoryUsageTable
{
public:
    using TRowHandler = std::function<void()>;
    using TFieldHandler = std::function<void(TUsageField)>;
    struct THandlers
    {
        TRowHandler BeforeInsert;
        TRowHandler AfterInsert;
        TRowHandler BeforeEdit;
        TRowHandler BeforePost;
        TRowHandler AfterPost;
        TFieldHandler OnFieldChange;
    };
    enum class TState { Browse, Edit, Insert };

private:
    struct TTerm
    {
        TUsageField Field = TUsageField::None;
        QString Op;
        std::optional<double> Value;
    };

public:
    // The filter, the order and the handlers, as a state guard keeps them.
    struct TSettings
    {
        QString FilterText;
        std::vector<TTerm> Terms;
        bool Filtered = false;
        QString IndexName;
        THandlers Handlers;
    };
    TSettings Settings() const { return {fFilterText, fTerms, fFiltered, fIndexName, fHandlers}; }
    void Restore(TSettings&& aSettings) noexcept
    {
        fFilterText = std::move(aSettings.FilterText);
        fTerms = std::move(aSettings.Terms);
        fFiltered = aSettings.Filtered;
        fIndexName = std::move(aSettings.IndexName);
        fHandlers = std::move(aSettings.Handlers);
    }

    // Terms "[Field] op value" joined by "and", each in brackets or not; op is =, <>, <, >,
    // <= or >=; value a number, TRUE, FALSE or null. Raises EMvException for anything else.
    void SetFilter(const QString& aText);
    const QString& Filter() const { return fFilterText; }
    void SetFiltered(bool aFiltered);
    bool Filtered() const { return fFiltered; }
    bool Passes(const TInventoryUsageRow& aRow) const;
    // "idxBatchNum" orders by batch number; blank keeps the order rows came in.
    void SetIndexName(const QString& aName) { fIndexName = aName; }
    const QString& IndexName() const { return fIndexName; }

    THandlers& Handlers() { return fHandlers; }

    // The rows in view, in the order.
    std::vector<std::size_t> View() const;
    int RecordCount() const { return int(View().size()); }
    // Every row, whatever the filter.
    std::vector<TInventoryUsageRow>& AllRows() { return fRows; }
    const std::vector<TInventoryUsageRow>& AllRows() const { return fRows; }

    bool First();
    bool Next();
    bool Eof() const { return fCurrent >= fRows.size(); }
    bool Locate(const std::function<bool(const TInventoryUsageRow&)>& aTest);
    // Moves to a row by its place among all rows.
    void GoTo(std::size_t aRow) { fCurrent = aRow; }
    std::size_t CurrentPlace() const { return fCurrent; }
    TInventoryUsageRow& Current();
    TState State() const { return fState; }

    void Append();
    void Edit();
    // A change of one field of the current row; browsing rows start an edit first.
    void SetField(TUsageField aField, const QVariant& aValue);
    void Post();
    void Cancel();
    void Delete();
    void Clear();

private:
    static bool Holds(const TTerm& aTerm, const TInventoryUsageRow& aRow);
    static void Run(const TRowHandler& aHandler)
    {
        if (aHandler)
            aHandler();
    }

    std::vector<TInventoryUsageRow> fRows;
    std::size_t fCurrent = 0;
    TState fState = TState::Browse;
    std::optional<TInventoryUsageRow> fBeforeEdit;
    QString fFilterText;
    std::vector<TTerm> fTerms;
    bool fFiltered = false;
    QString fIndexName;
    THandlers fHandlers;
};

// Keeps the usage table's filter, order and handlers and puts them back when it goes.
class TUsageTableState
{
public:
    explicit TUsageTableState(TInventoryUsageTable& aTable)
        : fTable(aTable)
        , fSettings(aTable.Settings())
    {}
    ~TUsageTableState() { fTable.Restore(std::move(fSettings)); }
    TUsageTableState(const TUsageTableState&) = delete;
    TUsageTableState& operator=(const TUsageTableState&) = delete;

private:
    TInventoryUsageTable& fTable;
    TInventoryUsageTable::TSettings fSettings;
};
