#pragma once

// A parsed web address with its query parameters, used to join the API's base address with a
// resource path. Names and values are kept as given: callers encode them.

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

class IUri
{
public:
    virtual ~IUri() = default;
    virtual QString ToString() const = 0;
    virtual QString GetOriginalString() const = 0;
    virtual QString GetPathAndQuery() const = 0;
    virtual QString GetScheme() const = 0;
    virtual QString GetHost() const = 0;
    virtual int32_t GetPort() const = 0;
    virtual QString GetFileName() const = 0;
    virtual QString AbsolutePath() const = 0;
    virtual const QMap<QString, QString>& GetQueryParams() const = 0;
    virtual const QStringList& GetUnvaluedQueryParams() const = 0;
    virtual void AddQueryParam(const QString& aName, const QString& aValue) = 0;
    virtual void AddQueryParam(const QString& aName) = 0;
};
using IUriPtr = std::shared_ptr<IUri>;

class TUri final : public IUri
{
public:
    // A full address; anything else is refused with "Input does not look like a valid Url.".
    explicit TUri(const QString& aUrl);
    // Scheme, host and port of the base, with the path and query of the text; the base's own
    // path is dropped.
    TUri(const IUri& aBase, const QString& aPathAndQuery);

    QString ToString() const override;
    QString GetOriginalString() const override { return fOriginalString; }
    QString GetPathAndQuery() const override;
    void SetPathAndQuery(const QString& aValue);
    QString GetScheme() const override { return fScheme; }
    void SetScheme(const QString& aValue) { fScheme = aValue; }
    QString GetHost() const override { return fHost; }
    void SetHost(const QString& aValue) { fHost = aValue; }
    int32_t GetPort() const override { return fPort; }
    void SetPort(int32_t aValue) { fPort = aValue; }
    QString GetFileName() const override;
    QString AbsolutePath() const override;
    const QMap<QString, QString>& GetQueryParams() const override { return fQueryParams; }
    const QStringList& GetUnvaluedQueryParams() const override { return fUnvaluedQueryParams; }
    void AddQueryParam(const QString& aName, const QString& aValue) override;
    void AddQueryParam(const QString& aName) override;

private:
    QString fScheme;
    QString fHost;
    QString fPath;
    QString fOriginalString;
    int32_t fPort = 0;
    QMap<QString, QString> fQueryParams;
    QStringList fUnvaluedQueryParams;
};
