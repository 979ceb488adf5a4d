#pragma once

// The paging, sorting and filter parameters of the web API's file-library listings, written as
// the query string the caller appends to its resource path. One object serves the file query
// and the tag query.

#include <QDateTime>
#include <QStringList>
#include <QUuid>
#include <memory>

enum class TFileLibrarySort { flsNone, flsCreated, flsFileName };
enum class TFileLibraryOrder { floNone, floAsc, flodesc };
enum class TFileLibraryTagOption { fltAny, fltAll };
enum class TFileLibraryHasTransaction { flhtNull, flhtTrue, flhtFalse };
enum class TAIProcessingStatus {
    aipsUnknown,
    aipsProcessing,
    aipsSkipped,
    aipsCompleted,
    aipsFailed,
    aipsRejected,
    aipsQuotaExceeded
};

class IMvApiFileLibraryTransactionLink
{
public:
    virtual ~IMvApiFileLibraryTransactionLink() = default;
    virtual int64_t GetTransactionId() const = 0;
    virtual QString GetTransactionNote() const = 0;
};

class IMvApiFileLibraryFile
{
public:
    virtual ~IMvApiFileLibraryFile() = default;
    virtual QUuid GetId() const = 0;
    virtual QString GetFilename() const = 0;
    virtual QString GetSafeDisplayFilename() const = 0;
    virtual int64_t GetSize() const = 0;
    virtual QList<std::shared_ptr<IMvApiFileLibraryTransactionLink>>
    GetTransactionLinks() const = 0;
    virtual QStringList GetTags() const = 0;
    virtual QDateTime GetCreated() const = 0;
    virtual QString GetCreatedBy() const = 0;
    virtual TAIProcessingStatus GetAIProcessingStatus() const = 0;
    virtual QString GetAIProcessingFailedReason() const = 0;
};

class IMvApiFileLibraryFileParams
{
public:
    virtual ~IMvApiFileLibraryFileParams() = default;
    virtual void SetLimit(int32_t aValue) = 0;
    virtual void SetOffset(int32_t aValue) = 0;
    virtual void SetSort(TFileLibrarySort aValue) = 0;
    virtual void SetOrder(TFileLibraryOrder aValue) = 0;
    virtual void SetTransactionId(int32_t aValue) = 0;
    virtual void SetTagOption(TFileLibraryTagOption aValue) = 0;
    // Adds to the tags set before; the tags are kept sorted and once each.
    virtual void SetTags(const QStringList& aValue) = 0;
    virtual void SetHasTransaction(TFileLibraryHasTransaction aValue) = 0;
    // "?name=value&..." or the empty text; values percent-encoded.
    virtual QString FileParams() const = 0;
};

class IMvApiFileLibraryTagParams
{
public:
    virtual ~IMvApiFileLibraryTagParams() = default;
    virtual void SetLimit(int32_t aValue) = 0;
    virtual void SetOffset(int32_t aValue) = 0;
    virtual void SetPrefix(const QString& aValue) = 0;
    virtual QString FileParams() const = 0;
};

class TMvApiFileLibraryFileParams : public IMvApiFileLibraryFileParams,
                                    public IMvApiFileLibraryTagParams
{
public:
    void SetLimit(int32_t aValue) override { fLimit = aValue; }
    void SetOffset(int32_t aValue) override { fOffset = aValue; }
    void SetSort(TFileLibrarySort aValue) override { fSort = aValue; }
    void SetOrder(TFileLibraryOrder aValue) override { fOrder = aValue; }
    void SetTransactionId(int32_t aValue) override { fTransactionId = aValue; }
    void SetTagOption(TFileLibraryTagOption aValue) override { fTagOption = aValue; }
    void SetTags(const QStringList& aValue) override;
    void SetHasTransaction(TFileLibraryHasTransaction aValue) override { fHasTransaction = aValue; }
    void SetPrefix(const QString& aValue) override { fPrefix = aValue; }
    QString FileParams() const override;

private:
    int32_t fLimit = 0;
    int32_t fOffset = 0;
    TFileLibrarySort fSort = TFileLibrarySort::flsNone;
    TFileLibraryOrder fOrder = TFileLibraryOrder::floNone;
    int32_t fTransactionId = 0;
    TFileLibraryTagOption fTagOption = TFileLibraryTagOption::fltAny;
    std::unique_ptr<QStringList> fTags;
    QString fPrefix;
    TFileLibraryHasTransaction fHasTransaction = TFileLibraryHasTransaction::flhtNull;
};
