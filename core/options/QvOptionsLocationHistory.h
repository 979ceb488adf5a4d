#pragma once

// The user's last ten dataset folders opened with the embedded server, most recent first, and
// the location used last, for the dataset selection to offer next time.

#include "core/options/QvOptionsIntf.h"

class IQvOptionsLocationHistory
{
public:
    virtual ~IQvOptionsLocationHistory() = default;
    virtual void AddEmbeddedLocation(const QString& aLocation) = 0;
    virtual void SetLastUsedLocation(const QString& aLocation) = 0;
};

class TQvOptionsLocationHistory : public IQvOptionsLocationHistory, public IQvOptionsObject
{
public:
    explicit TQvOptionsLocationHistory(IQvOptionsPtr aQvOptions);
    // Saves both options.
    ~TQvOptionsLocationHistory() override;
    TQvOptionsLocationHistory(const TQvOptionsLocationHistory&) = delete;
    TQvOptionsLocationHistory& operator=(const TQvOptionsLocationHistory&) = delete;

    void AddEmbeddedLocation(const QString& aLocation) override;
    void SetLastUsedLocation(const QString& aLocation) override;

    const QStringList& EmbeddedLocationHistory() const { return fEmbeddedLocationHistory; }
    const QString& LastUsedLocation() const { return fLastUsedLocation; }

    std::vector<TOptionDescriptor> OptionDescriptors() override;

private:
    static constexpr int MaxLocations = 10;

    QStringList fEmbeddedLocationHistory;
    QString fLastUsedLocation;
    IQvOptionsPtr fQvOptions;
};
