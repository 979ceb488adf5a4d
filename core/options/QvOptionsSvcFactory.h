#pragma once

// Where each option type is kept: the XML stores in their folders, and the dataset database
// through the two database back ends, which the container gives by name.

#include "core/options/QvOptionsIntf.h"

#include <QUuid>

class TContainer;

class IQvOptionDir
{
public:
    virtual ~IQvOptionDir() = default;
    // The folder of an option type; empty for the database types.
    virtual QString OptionDir(TOptionType aOptionType) = 0;
};

class TQvOptionDirs : public IQvOptionDir
{
public:
    // Asked, on every call that needs it, whether the program runs in hosted mode; the answer
    // moves the user's local folders to the roaming ones.
    using TLiveMode = std::function<bool()>;

    explicit TQvOptionDirs(TLiveMode aQuorvelLiveMode);
    QString OptionDir(TOptionType aOptionType) override;

private:
    TLiveMode fQuorvelLive;
};

// Options kept in the open dataset, shared or one value per user.
class IDataOptionsDS
{
public:
    virtual ~IDataOptionsDS() = default;
    virtual void WriteOption(const QString& aSection, const QString& aName,
                             const QString& aValue) = 0;
    virtual QString ReadOption(const QString& aSection, const QString& aName,
                               const QString& aDefaultValue) = 0;
    virtual void WriteOption(const QString& aSection, const QString& aName, const QString& aValue,
                             int aUserID) = 0;
    virtual QString ReadOption(const QString& aSection, const QString& aName,
                               const QString& aDefaultValue, int aUserID) = 0;
};

// Shared options of the dataset; the dataset-specific flag means nothing here.
class TDbOptionsSvc : public IOptionsSvc
{
public:
    explicit TDbOptionsSvc(std::shared_ptr<IDataOptionsDS> aDataSource);
    QString Get(const QString& aSection, const QString& aName, const QString& aDefaultValue,
                bool aDatasetSpecific) override;
    bool Write(const QString& aSection, const QString& aName, const QString& aValue,
               bool aDatasetSpecific) override;

private:
    std::shared_ptr<IDataOptionsDS> fDataSource;
};

// Options of the logged-in user in the dataset.
class TDbUserOptionsSvc : public IOptionsSvc
{
public:
    // The id of the user who is logged in, asked on every call; raises when nobody is.
    using TUserId = std::function<int()>;

    TDbUserOptionsSvc(std::shared_ptr<IDataOptionsDS> aDataSource, TUserId aUserId);
    QString Get(const QString& aSection, const QString& aName, const QString& aDefaultValue,
                bool aDatasetSpecific) override;
    bool Write(const QString& aSection, const QString& aName, const QString& aValue,
               bool aDatasetSpecific) override;

private:
    std::shared_ptr<IDataOptionsDS> fDataSource;
    TUserId FUserId;
};

class TQvOptionsSvcFactory : public IQvOptionsSvcFactory
{
public:
    // The identity of the open dataset (the all-zero GUID when none is open).
    using TDatasetId = std::function<QUuid()>;

    TQvOptionsSvcFactory(std::shared_ptr<IQvOptionDir> aQvOptionDir, TContainer& aContainer,
                         TDatasetId aDatasetId);
    IOptionsSvcPtr GetInstance(TOptionType aOptionType) override;

private:
    std::shared_ptr<IQvOptionDir> fDir;
    TContainer& FContainer;
    TDatasetId FDatasetId;
};
