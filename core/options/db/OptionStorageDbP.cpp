/*
 * Moves the options of a container to and from Section/Name/Value rows of a dataset table.
 * LoadOptions and SaveOptions both enter Run, which opens a TMvIniTable, lends it to FTable and
 * hands the container to RunLoads or RunSaves. The typed Load and Save methods dereference FTable
 * unchecked, so they may be called only while Run is active. Install has to run before a container
 * asks the factory for database storage.
 */
#include "core/options/db/OptionStorageDbP.h"

#include "core/options/OptionContainerP.h"
#include "core/options/db/MvIniTable.h"

TOptionStorageDB::TOptionStorageDB(const TOptionAttributes& aStorageAttributes,
                                   TAttributeResolver aAttributeFunction)
    : TOptionStorageBase(aStorageAttributes, std::move(aAttributeFunction))
{}

void TOptionStorageDB::Install()
{
    TOptionStorageFactory::SetDbStorageClass(
        [](const TOptionAttributes& attributes, TAttributeResolver resolver) {
            return std::make_shared<TOptionStorageDB>(attributes, std::move(resolver));
        });
}

QString TOptionStorageDB::StorageName() const
{
    return Resolve(fStorageAttributes.value(0));
}

// Failures leave as exceptions: both return statements give true, so a caller learns nothing from
// the result.
bool TOptionStorageDB::Run(IOptionContainer& aContainer, bool aSave)
{
    // A save with no modified option succeeds here without opening the table, so it needs no write
    // access to the dataset.
    if (aSave && !HasModifiedOption(aContainer))
        return true;
    auto table = TMvIniTable::CreateNewAccess(
        aContainer.GetDB(), fStorageAttributes.value(0), fStorageAttributes.value(1),
        aSave ? TReadWrite::rwReadWrite : TReadWrite::rwReadOnly);
    // The local unique_ptr stays the owner; FTable only borrows the table for the typed methods.
    FTable = table.get();
    try {
        if (aSave)
            RunSaves(aContainer);
        else
            RunLoads(aContainer);
    } catch (...) {
        // Unwinding destroys the table while this storage lives on, so the pointer is cleared
        // before the exception goes further.
        FTable = nullptr;
        throw;
    }
    FTable = nullptr;
    table->TableClose();
    return true;
}

bool TOptionStorageDB::LoadOptions(IOptionContainer& aContainer)
{
    return Run(aContainer, false);
}

bool TOptionStorageDB::SaveOptions(IOptionContainer& aContainer)
{
    return Run(aContainer, true);
}

QString TOptionStorageDB::Section(const TOptionAttributes& aAttributes) const
{
    return Resolve(aAttributes.value(0));
}

bool TOptionStorageDB::LoadInteger(const QString& aItem, const TOptionAttributes& aAttributes,
                                   int32_t& aValue, int32_t aDefault)
{
    // A missing row still counts as loaded, since the default has then been put into aValue.
    aValue = FTable->ReadInteger(Section(aAttributes), aItem, aDefault);
    return true;
}

bool TOptionStorageDB::LoadDouble(const QString&, const TOptionAttributes&, double&, double)
{
    // The ini table has no accessor for doubles. Throwing ends the whole run, so one such option
    // stops the load of its container.
    throw EMvException(
        QStringLiteral("TOptionStorageDB.LoadDouble: odtDouble type not available for DB"));
}

bool TOptionStorageDB::LoadString(const QString& aItem, const TOptionAttributes& aAttributes,
                                  QString& aValue, const QString& aDefault)
{
    aValue = FTable->ReadString(Section(aAttributes), aItem, aDefault);
    return true;
}

bool TOptionStorageDB::LoadBoolean(const QString& aItem, const TOptionAttributes& aAttributes,
                                   bool& aValue, bool aDefault)
{
    aValue = FTable->ReadBool(Section(aAttributes), aItem, aDefault);
    return true;
}

bool TOptionStorageDB::SaveInteger(const QString& aItem, const TOptionAttributes& aAttributes,
                                   int32_t aValue)
{
    FTable->WriteInteger(Section(aAttributes), aItem, aValue);
    return true;
}

bool TOptionStorageDB::SaveDouble(const QString&, const TOptionAttributes&, double)
{
    throw EMvException(
        QStringLiteral("TOptionStorageDB.SaveDouble: odtDouble type not available for DB"));
}

bool TOptionStorageDB::SaveString(const QString& aItem, const TOptionAttributes& aAttributes,
                                  const QString& aValue)
{
    FTable->WriteString(Section(aAttributes), aItem, aValue);
    return true;
}

bool TOptionStorageDB::SaveBoolean(const QString& aItem, const TOptionAttributes& aAttributes,
                                   bool aValue)
{
    FTable->WriteBool(Section(aAttributes), aItem, aValue);
    return true;
}
