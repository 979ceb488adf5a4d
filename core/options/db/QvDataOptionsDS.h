#pragma once

// Options stored in the open dataset: rows of "QvStart", shared (no user) or one per user.

#include "core/options/QvOptionsSvcFactory.h"
#include "database/access/ADatabaseProviderI.h"
#include "database/access/MvNexusDB.h"

class TQvDataOptionsDS : public IDataOptionsDS
{
public:
    // The provider gives the open dataset's database on every call.
    explicit TQvDataOptionsDS(std::shared_ptr<IDatabaseProvider> aDatabaseProvider);

    void WriteOption(const QString& aSection, const QString& aName, const QString& aValue) override;
    QString ReadOption(const QString& aSection, const QString& aName,
                       const QString& aDefaultValue) override;
    void WriteOption(const QString& aSection, const QString& aName, const QString& aValue,
                     int aUserID) override;
    QString ReadOption(const QString& aSection, const QString& aName, const QString& aDefaultValue,
                       int aUserID) override;

private:
    QString Read(const QString& aSection, const QString& aName, const QString& aDefaultValue,
                 const QVariant& aUserID);
    void Write(const QString& aSection, const QString& aName, const QString& aValue,
               const QVariant& aUserID);
    TDbDatabase& Database();

    std::shared_ptr<IDatabaseProvider> FDatabaseProvider;
};
