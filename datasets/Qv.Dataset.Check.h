#pragma once

// Whether a folder holds a dataset: its dataset file with the "Dataset" table, or a legacy
// identity file ("Id.qvn", "Id.qvf").

#include "core/base/Qv.Version.Interfaces.h"
#include "datasets/Qv.Dataset.CheckIntf.h"

#include <QDate>
#include <QString>
#include <memory>

// What a legacy identity file in a folder says of its dataset.
struct TQvLegacyIdentity
{
    std::shared_ptr<IQvVersion> Version;
    QString CompanyName;
    QDate ArchiveDate;
    bool Archived = false;
};
// False when the folder (location and alias combined) holds no legacy identity file.
bool ReadLegacyIdentity(const QString& aLocation, const QString& aAlias,
                        TQvLegacyIdentity& aIdentity);

class TQvDatasetCheckEmbedded : public IQvDatasetCheck
{
public:
    // An alias that is not one plain folder name is no dataset: nothing outside the location is
    // looked at.
    bool IsQuorvelDataset(const QString& aLocation, const QString& aAlias) override;
    bool IsQuorvelDataset(const QString& aFolder, QString& aLocation, QString& aAlias) override;

    // These look at a dataset file's header and schema, and at what reading its every page found
    // while the file stays as it was then.
    static bool FolderHoldsDataset(const QString& aFolder);
    // The folder's dataset file is one the engine finds damaged.
    static bool DatasetFileDamaged(const QString& aFolder);
    // The same, reading every page of the file (once for each state of the file, in the process):
    // what a dataset is checked for before it is opened for work.
    static bool DatasetPagesDamaged(const QString& aFolder);
};
