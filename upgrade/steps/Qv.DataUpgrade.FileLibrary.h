#pragma once

// "Add File Library": the files older datasets kept attached to transactions in the table
// "Images" cannot go to the cloud file library from this program. The user either cancels the
// upgrade or has them detached into the data folder's "DetachedFiles", with a log of the
// transaction each belonged to; then "Images" goes and the file-library rights are granted.

#include "core/base/MvExcept.h"
#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"

#include <QByteArray>
#include <QString>
#include <memory>

class IFinancialTransactUtils;
class IQvDataUpgradeEnvironment;
class TTextLog;

QV_DECLARE_EXCEPTION(EQvDataUpgradeFileLibraryException, EQvException);

// The name a stored file name is saved under inside the detached-files folder: its last path
// component ("\" and a drive prefix separate too, as the names come from Windows), control
// characters replaced; empty when nothing usable is left ("", ".", "..").
QString DetachedFileName(const QString& aStoredName);

class TAddFileLibrary : public TQvDatabaseUpgradeItem
{
public:
    TAddFileLibrary(std::shared_ptr<TMainDatabaseFactory> aDatabases,
                    std::shared_ptr<IQvDataUpgradeEnvironment> aEnvironment,
                    std::shared_ptr<IFinancialTransactUtils> aTransactUtils);
    ~TAddFileLibrary() override;
    TAddFileLibrary(const TAddFileLibrary&) = delete;
    TAddFileLibrary& operator=(const TAddFileLibrary&) = delete;

    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override;

private:
    struct TImageRow;
    // False when the user chose to cancel the upgrade.
    bool DetachFiles(TMvDataBase& aDb);
    bool AskToDetach();
    void PrepareDetachedFilesLog();
    QString NextGeneratedName();
    // The full path the file went to; empty when every free name was taken.
    QString SaveFile(TMvDataBase& aDb, const QString& aOriginal, const QString& aName,
                     const TImageRow& aRow);
    void GrantFileLibraryItems(TMvDataBase& aDb);

    std::shared_ptr<IQvDataUpgradeEnvironment> FEnvironment;
    std::shared_ptr<IFinancialTransactUtils> FTransactUtils;
    std::unique_ptr<TTextLog> FDetachedLog;
    int FGeneratedNames = 0;
};
