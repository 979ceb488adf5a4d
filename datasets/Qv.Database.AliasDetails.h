#pragma once

// What the dataset selection shows of one alias before it is opened: the version that created
// the data, the business's name, whether it is archived, locked, encrypted or empty, whether
// the user may write to it, and whether its name will do. Providers fill the details for a
// folder (embedded) or a server alias (remote); TQvDatasetAliasUtils answers an alias's path.

#include "datasets/Qv.DataSelect.Intf.h"
#include "datasets/Qv.Dataset.AliasUtilsIntf.h"
#include "datasets/Qv.Dataset.Validators.h"

#include <QDate>
#include <functional>

class IQvAliasDetails
{
public:
    virtual ~IQvAliasDetails() = default;
    virtual std::shared_ptr<IQvVersion> GetVersion() const = 0;
    virtual QString GetCompanyName() const = 0;
    virtual bool GetLocked() const = 0;
    virtual bool GetEncrypted() const = 0;
    virtual bool GetEmpty() const = 0;
    virtual bool GetValid() const = 0;
    virtual bool GetArchived() const = 0;
    virtual QDate GetArchivedDate() const = 0;
    virtual void SetArchivedDate(const QDate& aValue) = 0;
    virtual void SetEmpty(bool aValue) = 0;
    virtual void SetLocked(bool aValue) = 0;
    virtual void SetValid(bool aValue) = 0;
    virtual void SetEncrypted(bool aValue) = 0;
    virtual void SetCompanyName(const QString& aValue) = 0;
    virtual void SetVersion(std::shared_ptr<IQvVersion> aValue) = 0;
    virtual bool GetCanUpgrade() const = 0;
    virtual QString GetAlias() const = 0;
    virtual void SetAlias(const QString& aValue) = 0;
    virtual bool GetPermission() const = 0;
    virtual void SetPermission(bool aValue) = 0;
    virtual bool GetValidName() const = 0;
    virtual bool GetValidNameForOpen() const = 0;
    virtual bool GetGuestDBDeleted() const = 0;
    virtual void SetGuestDBDeleted(bool aValue) = 0;
    virtual bool GetFolderDoesntExist() const = 0;
    virtual void SetFolderDoesntExist(bool aValue) = 0;
    // The engine found the dataset's file damaged: it cannot be opened until it is restored.
    virtual bool GetDamaged() const = 0;
    virtual void SetDamaged(bool aValue) = 0;
};
using IQvAliasDetailsPtr = std::shared_ptr<IQvAliasDetails>;

class TQvAliasDetails : public IQvAliasDetails
{
public:
    TQvAliasDetails(std::shared_ptr<IQvDatasetValidator> aValidator,
                    std::shared_ptr<IQvAliasNameValidator> aAliasNameValidator);

    std::shared_ptr<IQvVersion> GetVersion() const override { return fVersion; }
    QString GetCompanyName() const override { return fCompanyName; }
    bool GetLocked() const override { return fLocked; }
    bool GetEncrypted() const override { return fEncrypted; }
    bool GetEmpty() const override { return fEmpty; }
    // An empty place is usable; a dataset when it is valid and the user may write to it.
    bool GetValid() const override { return fEmpty || (fValid && fPermission); }
    bool GetArchived() const override;
    QDate GetArchivedDate() const override { return fArchivedDate; }
    void SetArchivedDate(const QDate& aValue) override { fArchivedDate = aValue; }
    void SetEmpty(bool aValue) override { fEmpty = aValue; }
    void SetLocked(bool aValue) override { fLocked = aValue; }
    void SetValid(bool aValue) override { fValid = aValue; }
    void SetEncrypted(bool aValue) override { fEncrypted = aValue; }
    void SetCompanyName(const QString& aValue) override { fCompanyName = aValue; }
    void SetVersion(std::shared_ptr<IQvVersion> aValue) override { fVersion = std::move(aValue); }
    bool GetCanUpgrade() const override;
    QString GetAlias() const override { return fAlias; }
    void SetAlias(const QString& aValue) override { fAlias = aValue.trimmed(); }
    bool GetPermission() const override { return fPermission; }
    void SetPermission(bool aValue) override { fPermission = aValue; }
    bool GetValidName() const override;
    bool GetValidNameForOpen() const override;
    bool GetGuestDBDeleted() const override { return fGuestDBDeleted; }
    void SetGuestDBDeleted(bool aValue) override { fGuestDBDeleted = aValue; }
    bool GetFolderDoesntExist() const override { return fFolderDoesntExist; }
    void SetFolderDoesntExist(bool aValue) override { fFolderDoesntExist = aValue; }
    bool GetDamaged() const override { return fDamaged; }
    void SetDamaged(bool aValue) override { fDamaged = aValue; }

private:
    std::shared_ptr<IQvVersion> fVersion;
    QString fCompanyName;
    bool fLocked = false;
    bool fEncrypted = false;
    bool fEmpty = false;
    QDate fArchivedDate;
    bool fValid = false;
    std::shared_ptr<IQvDatasetValidator> fValidator;
    QString fAlias;
    bool fPermission = false;
    std::shared_ptr<IQvAliasNameValidator> fAliasNameValidator;
    bool fGuestDBDeleted = false;
    bool fFolderDoesntExist = false;
    bool fDamaged = false;
};

class IQvAliasDetailsProvider
{
public:
    virtual ~IQvAliasDetailsProvider() = default;
    virtual bool GetDataVersionLaterThanCurrent() const = 0;
    virtual bool GetDataVersionEarlierThanCurrent() const = 0;
    virtual bool GetDataVersionCurrent() const = 0;
    virtual IQvAliasDetailsPtr GetAliasDetails() const = 0;
    // Raises when the connection cannot be made.
    virtual void Load(const QString& aLocation, const QString& aAlias, int aPort) = 0;
    // After Load: whether reading every page of the books that Load found valid shows them
    // damaged, which takes a while on large books (Load reads their header and schema).
    virtual bool PagesDamaged() { return false; }
};
using IQvAliasDetailsProviderPtr = std::shared_ptr<IQvAliasDetailsProvider>;

class TQvAliasDetailsProviderBase : public IQvAliasDetailsProvider
{
public:
    TQvAliasDetailsProviderBase(std::shared_ptr<IQvDatabaseConnection> aConn,
                                IQvAliasDetailsPtr aAliasDetails,
                                std::shared_ptr<IQvVersion> aCurrentVersion);

    bool GetDataVersionLaterThanCurrent() const override;
    bool GetDataVersionEarlierThanCurrent() const override;
    bool GetDataVersionCurrent() const override;
    IQvAliasDetailsPtr GetAliasDetails() const override { return fAliasDetails; }
    IQvAliasDetailsPtr AliasDetails() const { return fAliasDetails; }

protected:
    // The data version compared with the program's: below 0 when older.
    int CompareDataVersion() const;
    // Whether the dataset holds no table; the engine's conditions become marks.
    bool EmptinessTest();
    // Whether the dataset has its "Dataset" table; a locked dataset counts as having it.
    bool DatasetTableTest();
    void ReadDatasetRow();
    // Takes version, company name and archive date from a legacy identity file in the folder.
    bool LegacyIdentity(const QString& aLocation, const QString& aAlias);

    std::shared_ptr<IQvDatabaseConnection> fConn;
    std::shared_ptr<IQvVersion> fCurrentVersion;
    IQvAliasDetailsPtr fAliasDetails;
};

class TQvAliasDetailsProviderRemote : public TQvAliasDetailsProviderBase
{
public:
    using TQvAliasDetailsProviderBase::TQvAliasDetailsProviderBase;
    void Load(const QString& aLocation, const QString& aAlias, int aPort) override;
};

class TQvAliasDetailsProviderEmbedded : public TQvAliasDetailsProviderBase
{
public:
    using TQvAliasDetailsProviderBase::TQvAliasDetailsProviderBase;
    // The alias must be one folder inside the location; anything else raises before a path is
    // built.
    void Load(const QString& aLocation, const QString& aAlias, int aPort) override;
    bool PagesDamaged() override;

    // Whether the user may create files in the folder; probed with a file of its own.
    static bool CanWriteTo(const QString& aFolder);

private:
    // The folder of the books Load found valid, whose pages are still to be read.
    QString fPagesToRead;
};

class TQvDatasetAliasUtils : public IQvDatasetAliasUtils
{
public:
    using TSessionConnectionSource = std::function<std::shared_ptr<IQvDatabaseSessionConnection>()>;
    explicit TQvDatasetAliasUtils(TSessionConnectionSource aSessionConnection);
    // The folder behind an embedded alias, or the server's name of a remote one.
    QString GetAliasPath(const IQvDatasetConnectionParams& aParams) override;

private:
    TSessionConnectionSource fSessionConnection;
};
