#pragma once

// Types shared by the services that look at datasets before one is opened: the answer of a
// guest-access test, and opening a dataset for a look with the engine's numbers for what stops
// it.

#include "core/base/RtlExcept.h"
#include "datasets/Qv.DataSelect.Intf.h"

#include <QStringList>
#include <exception>

enum class TGuestAccessPermission {
    gaUndefined = 0,
    gaPermitted = 1,
    gaNotPermitted = 2,
    gaUnknownExclusive = 3,
    gaUnknownTableInUse = 4,
    gaDBDirDoesNotExist = 5
};

// The engine's number of a failure; 0 for one without a number.
int EngineErrorCode(const std::exception& aError);

// Whether a name from outside (a server's alias, a folder name typed or stored) can stand as one
// folder inside its location: not empty, no separator, not "." or "..".
bool IsPlainFolderName(const QString& aName);

// Opens the connection's database for a look, without creating anything. Raises
// EnxDatabaseError with 10018 for a data folder that is not there, 10014 for an alias without
// a database and 10253 for a dataset another program holds alone. An embedded folder without
// a dataset file is not opened: HasDatasetFile() tells it, and its table list is empty.
class TQvExaminedDataset
{
public:
    explicit TQvExaminedDataset(TMvDataBase& aDatabase);
    ~TQvExaminedDataset();
    TQvExaminedDataset(const TQvExaminedDataset&) = delete;
    TQvExaminedDataset& operator=(const TQvExaminedDataset&) = delete;

    bool HasDatasetFile() const { return fOpen; }
    QStringList TableNames();
    bool TableExists(const QString& aTable);
    // Null when there is no dataset file.
    TMvDataBase* Database() const { return fOpen ? &fDatabase : nullptr; }

private:
    TMvDataBase& fDatabase;
    bool fOpen = false;
};

// An index below the start of a list.
class EArgumentOutOfRangeException : public EArgumentException
{
public:
    using EArgumentException::EArgumentException;
};
