#pragma once

// The card-file entries as the card-file list reads them: one entry at a time in name order
// (name, then given name, case ignored), each with its addresses, phones, e-mail addresses,
// payment details and the trading accounts it is linked to. Read only.

#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TDbDatabase;

struct TClientReportPhone
{
    QString Location;
    // The phone number, or the e-mail address.
    QString Number;
};

struct TClientReportAddress
{
    QString Location;
    QString Line1;
    QString Line2;
    QString Town;
    QString State;
    QString Postcode;
    QString Country;
};

class IClientReportSource
{
public:
    virtual ~IClientReportSource() = default;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;

    // The current entry.
    virtual QString Name() const = 0;
    virtual QString GivenName() const = 0;
    virtual QString Contact() const = 0;
    virtual QString TaxNumber() const = 0;
    virtual QString EFTBSB() const = 0;
    virtual QString EFTAccountNo() const = 0;
    virtual QString EFTLodgementReference() const = 0;
    virtual int PhoneCount() const = 0;
    virtual TClientReportPhone Phone(int Index) const = 0;
    virtual int EMailCount() const = 0;
    virtual TClientReportPhone EMail(int Index) const = 0;
    virtual int AddressCount() const = 0;
    virtual TClientReportAddress Address(int Index) const = 0;
    // The control accounts of the entry's sub-accounts; 0 for no link.
    virtual int16_t BBFCustomerAccountID() const = 0;
    virtual int16_t BBFSupplierAccountID() const = 0;
    virtual int16_t OICustomerAccountID() const = 0;
    virtual int16_t OISupplierAccountID() const = 0;
};

// The entries straight from the dataset's tables Client, ClientAd, ClientPh, ClientPa and
// Accsub (with Accounts for the account types). The entries' ids are read once in name order;
// the entries and their rows are then read a batch of entries at a time, every table in step, so
// that a card file of any size is read without holding more than one batch.
class TClientReportTables : public IClientReportSource
{
public:
    explicit TClientReportTables(TDbDatabase& aDatabase, int aBatchSize = 500);
    ~TClientReportTables() override;

    void First() override;
    void Next() override;
    bool Eof() const override { return FPos >= FIds.size(); }

    QString Name() const override { return Current().Name; }
    QString GivenName() const override { return Current().GivenName; }
    QString Contact() const override { return Current().Contact; }
    QString TaxNumber() const override { return Current().TaxNumber; }
    QString EFTBSB() const override { return Current().BSB; }
    QString EFTAccountNo() const override { return Current().AccountNo; }
    QString EFTLodgementReference() const override { return Current().Reference; }
    int PhoneCount() const override { return int(Current().Phones.size()); }
    TClientReportPhone Phone(int Index) const override
    {
        return Current().Phones.at(size_t(Index));
    }
    int EMailCount() const override { return int(Current().Emails.size()); }
    TClientReportPhone EMail(int Index) const override
    {
        return Current().Emails.at(size_t(Index));
    }
    int AddressCount() const override { return int(Current().Addresses.size()); }
    TClientReportAddress Address(int Index) const override
    {
        return Current().Addresses.at(size_t(Index));
    }
    int16_t BBFCustomerAccountID() const override { return Current().Links[0]; }
    int16_t BBFSupplierAccountID() const override { return Current().Links[1]; }
    int16_t OICustomerAccountID() const override { return Current().Links[2]; }
    int16_t OISupplierAccountID() const override { return Current().Links[3]; }

private:
    struct TEntry
    {
        QString Name;
        QString GivenName;
        QString Contact;
        QString TaxNumber;
        QString BSB;
        QString AccountNo;
        QString Reference;
        std::vector<TClientReportPhone> Phones;
        std::vector<TClientReportPhone> Emails;
        std::vector<TClientReportAddress> Addresses;
        int16_t Links[4] = {0, 0, 0, 0};
        bool Payment = false;
    };
    const TEntry& Current() const;
    // Reads the entries of the batch that begins at the current position.
    void LoadBatch();

    TDbDatabase& FDb;
    size_t FBatchSize;
    std::vector<qint64> FIds;
    size_t FPos = 0;
    size_t FBatchStart = 0;
    std::unordered_map<qint64, TEntry> FBatch;
};
