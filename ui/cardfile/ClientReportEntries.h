#pragma once

// The card-file list report reads its entries through the editable entry: every entry of the
// card file in name order, with its phones, e-mails, addresses and links.

#include "ui/reports/ClientReportSource.h"

class TClient;

class TClientReportEntries : public IClientReportSource
{
public:
    explicit TClientReportEntries(TDbDatabase& aDatabase);
    ~TClientReportEntries() override;

    void First() override;
    void Next() override;
    bool Eof() const override;

    QString Name() const override;
    QString GivenName() const override;
    QString Contact() const override;
    QString TaxNumber() const override;
    QString EFTBSB() const override;
    QString EFTAccountNo() const override;
    QString EFTLodgementReference() const override;
    int PhoneCount() const override;
    TClientReportPhone Phone(int Index) const override;
    int EMailCount() const override;
    TClientReportPhone EMail(int Index) const override;
    int AddressCount() const override;
    TClientReportAddress Address(int Index) const override;
    int16_t BBFCustomerAccountID() const override;
    int16_t BBFSupplierAccountID() const override;
    int16_t OICustomerAccountID() const override;
    int16_t OISupplierAccountID() const override;

private:
    std::unique_ptr<TClient> FClient;
};
