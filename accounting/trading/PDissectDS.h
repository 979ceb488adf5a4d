/*
 * Control runs down from the list to the mapper to the data source, and rows come back up through
 * a callback. TDissectInvoiceListSvc gives the mapper a transaction and its own list, TDissectD
 * takes the key out of the transaction, and the data source runs the routine and hands the open
 * result to the callback, which makes one object per row through the factories. A load has to come
 * before GetDissection, since the list starts empty.
 */
#pragma once

// The dissections of open-item invoices on the newer road: a data source over the dissection
// routines, factories that fill dissection objects from a row, the mapper that joins the two and
// the list that callers hold.

#include "accounting/ADataMappingBaseD.h"
#include "accounting/PDissectInterfacedP.h"
#include "accounting/trading/PAppliedPaymentsDS.h"

#include <QList>

class IDissectDS
{
public:
    virtual ~IDissectDS() = default;
    virtual void ReadForTransaction(const TOnRows& aCallback, int16_t aAccountID,
                                    int16_t aSubAccountID, TDateTime aPeriod,
                                    int16_t aTransNum) = 0;
    // Takes no transaction number, so unlike its neighbours it is not limited to a single
    // transaction.
    virtual void ReadForPeriodAndUnpaid(const TOnRows& aCallback, int16_t aAccountID,
                                        int16_t aSubAccountID, TDateTime aPeriod) = 0;
    virtual void ReadForInvoice(const TOnRows& aCallback, int16_t aAccountID, int16_t aSubAccountID,
                                TDateTime aPeriod, int16_t aTransNum) = 0;
    virtual void ReadForInvoice_WithPaymentTotals(const TOnRows& aCallback, int16_t aAccountID,
                                                  int16_t aSubAccountID, TDateTime aPeriod,
                                                  int16_t aTransNum) = 0;
};

// The rows are valid only inside the callback. A routine the authorisation refuses is not run.
class TDissectDS : public IDissectDS
{
public:
    explicit TDissectDS(std::shared_ptr<IUacAuthorisation> aAuth = nullptr);

    void ReadForTransaction(const TOnRows& aCallback, int16_t aAccountID, int16_t aSubAccountID,
                            TDateTime aPeriod, int16_t aTransNum) override;
    void ReadForPeriodAndUnpaid(const TOnRows& aCallback, int16_t aAccountID, int16_t aSubAccountID,
                                TDateTime aPeriod) override;
    void ReadForInvoice(const TOnRows& aCallback, int16_t aAccountID, int16_t aSubAccountID,
                        TDateTime aPeriod, int16_t aTransNum) override;
    void ReadForInvoice_WithPaymentTotals(const TOnRows& aCallback, int16_t aAccountID,
                                          int16_t aSubAccountID, TDateTime aPeriod,
                                          int16_t aTransNum) override;

private:
    // The single way to the database for the four public reads, which differ only in routine name
    // and values; the authorisation check therefore sits here once.
    void Read(const QString& aRoutine, const QVariantList& aValues, const TOnRows& aCallback);

    std::shared_ptr<IUacAuthorisation> FAuth;
};

// The one-argument GetInstance makes a new object and passes it to the two-argument form, which
// fills an object that already exists. The factories below call that second form to fill the
// inherited part of their own, richer object.
class TDissectFactoryBase : public IFactory<IDissectBase>
{
public:
    std::shared_ptr<IDissectBase> GetInstance(const TRowValues& aValues) override;
    void GetInstance(const TRowValues& aValues,
                     const std::shared_ptr<IDissectBase>& aInterface) override;
};

// Each factory fills what the one before it fills, then its own columns. "Measurement Units ID"
// must be in the row: without it the summary factory raises EListError.
class TDissectSummaryFactory : public IFactory<IDissectSummary>
{
public:
    TDissectSummaryFactory();
    std::shared_ptr<IDissectSummary> GetInstance(const TRowValues& aValues) override;
    void GetInstance(const TRowValues& aValues,
                     const std::shared_ptr<IDissectSummary>& aInterface) override;

private:
    // Called before the summary's own columns are read.
    TDissectFactoryBase FBaseFactory;
    std::unique_ptr<IFactory<ICategory>> FCategoryFactory;
};

class TDissectInvoiceFactory : public IFactory<IDissectInvoice>
{
public:
    std::shared_ptr<IDissectInvoice> GetInstance(const TRowValues& aValues) override;
    void GetInstance(const TRowValues& aValues,
                     const std::shared_ptr<IDissectInvoice>& aInterface) override;

private:
    // Fills everything except the payments total, and passes on the EListError for a missing unit
    // column.
    TDissectSummaryFactory FSummaryFactory;
};

using TDissectInvoiceList = QList<IDissectInvoicePtr>;

class IDissectD
{
public:
    // Needed because TDissectInvoiceListSvc owns its mapper through this interface and deletes it
    // that way.
    virtual ~IDissectD() = default;
    virtual void LoadForInvoice(const ITransBase& aTrans, TDissectInvoiceList& aDissectList) = 0;
    virtual void LoadForInvoice_WithPaymentsTotals(const ITransBase& aTrans,
                                                   TDissectInvoiceList& aDissectList) = 0;
};

// Keeps no rows itself: the results go into the list the caller passes, which is appended to and
// never cleared here.
class TDissectD : public TDataMapperBaseD<IDissectDS>, public IDissectD
{
public:
    explicit TDissectD(std::shared_ptr<IUacAuthorisation> aAuth = nullptr);

    void LoadForInvoice(const ITransBase& aTrans, TDissectInvoiceList& aDissectList) override;
    void LoadForInvoice_WithPaymentsTotals(const ITransBase& aTrans,
                                           TDissectInvoiceList& aDissectList) override;

private:
    // The returned callback refers to aDissectList and to this mapper, so it must not be kept
    // beyond the life of either.
    TOnRows AppendTo(TDissectInvoiceList& aDissectList);

    TDissectInvoiceFactory FDissectInvoiceFactory;
};

// Both loads replace the same list, so the latest one decides what GetCount and GetDissection
// answer. Indexes taken before a load should not be used after it.
class TDissectInvoiceListSvc
{
public:
    TDissectInvoiceListSvc();

    void Load(const ITransBase& aTrans);
    // Use this load when the payments total of a dissection is needed; Load runs a different
    // routine.
    void Load_WithPaymentsTotal(const ITransBase& aTrans);
    int GetCount() const { return int(FDissectInvoiceList.size()); }
    // Raises EArgumentException for an index outside the list.
    IDissectInvoicePtr GetDissection(int aIndex) const;

private:
    std::unique_ptr<IDissectD> FMapper;
    // Filled by the mapper through a reference during a load and emptied at the start of the next
    // one.
    TDissectInvoiceList FDissectInvoiceList;
};
