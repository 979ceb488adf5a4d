#pragma once

// Snapshots of how a borrowed table or drawing object is viewed: the index, the filter and the
// change handlers of a table, the values of a font, brush or pen. The snapshot puts them back
// when its last reference goes, so that code may change the view freely for a while. Rows and
// data are never saved.

#include "core/base/MvExcept.h"
#include "platform/db/DbTable.h"

#include <QBrush>
#include <QFont>
#include <QMetaType>
#include <QPen>
#include <memory>
#include <type_traits>

class ImtSnapshot
{
public:
    virtual ~ImtSnapshot() = default;
    // May be called before the last reference goes; that release restores once more.
    virtual void Restore() = 0;
};
using ImtSnapshotPtr = std::shared_ptr<ImtSnapshot>;

// A font, brush or pen: a copy of its values, assigned back.
template <class T> class TmtPersistentSnapshot : public ImtSnapshot
{
public:
    explicit TmtPersistentSnapshot(T& aTarget)
        : FTarget(&aTarget)
        , FOriginal(std::make_unique<T>(aTarget))
    {}
    ~TmtPersistentSnapshot() override { Restore(); }
    void Restore() override
    {
        if (FTarget)
            *FTarget = *FOriginal;
    }

private:
    T* FTarget;
    std::unique_ptr<T> FOriginal;
};

// The layer's table: index (or index field names), filter and the change handlers.
class TmvTableSnapshot final : public ImtSnapshot
{
public:
    explicit TmvTableSnapshot(TDbTable& aTarget);
    // A failure here is logged: a release cannot raise.
    ~TmvTableSnapshot() override;
    // Raises what the table raises (an index that no longer exists, for one).
    void Restore() override;

private:
    TDbTable* FTarget;
    QString FIndexName;
    bool FFilterStatus;
    QString FFilter;
    QString FIndexFieldNames;
    TDbTable::TDbTableEvent fSaveBeforeInsert;
    TDbTable::TDbTableEvent fSaveAfterInsert;
    TDbTable::TDbTableEvent fSaveBeforePost;
    TDbTable::TDbTableEvent fSaveAfterPost;
    TDbTable::TDbTableEvent fSaveBeforeEdit;
};

class TmtSnapShotFactory
{
public:
    // Raises "No Snapshot implemented for objects of type " and the class for any other target.
    template <class T> static ImtSnapshotPtr Snapshot(T& aTarget)
    {
        if constexpr (std::is_same_v<T, QFont> || std::is_same_v<T, QBrush> ||
                      std::is_same_v<T, QPen>)
            return std::make_shared<TmtPersistentSnapshot<T>>(aTarget);
        else if constexpr (std::is_base_of_v<TDbTable, T>)
            return std::make_shared<TmvTableSnapshot>(aTarget);
        else
            throw EMvException(QStringLiteral("No Snapshot implemented for objects of type ") +
                               QString::fromLatin1(QMetaType::fromType<T>().name()));
    }
};
