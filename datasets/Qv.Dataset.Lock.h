#pragma once

// Proof of exclusive use of a dataset: an open of the dataset's lock table, exclusive when
// asked, that other programs on the same dataset see. Held from creation to destruction; it
// must go before its database closes.

#include <QString>
#include <memory>

class TDbDatabase;

// The table whose open is the dataset's lock: exclusive while one program holds the dataset
// alone, shared by every program working on it.
inline const QString DatasetLockName = QStringLiteral("###lock");

// What the user is told when another program holds the dataset called aLabel.
QString DatasetOpenRefusedText(const QString& aLabel);

class IQvDatasetLock
{
public:
    virtual ~IQvDatasetLock() = default;
};

class TQvDatasetLock : public IQvDatasetLock
{
public:
    // Raises EnxDatabaseError with the dataset-lock code when another program's open stands in
    // the way (any open while aLocked, an exclusive one otherwise).
    TQvDatasetLock(TDbDatabase& aDatabase, bool aLocked);
    ~TQvDatasetLock() override;

private:
    TDbDatabase& fDatabase;
    bool fLocked;
};
