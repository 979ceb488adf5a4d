#pragma once

// One card-file entry (a customer, a supplier or both) as it is edited: its names, phones,
// e-mail addresses, addresses, comment, payment details and its links to the trading accounts,
// read from and written to the card-file tables in one transaction.

#include "accounting/cardfile/PClientTradingP.h"
#include "platform/db/DbTable.h"

#include <QString>
#include <QVariantList>
#include <cstdint>
#include <memory>
#include <vector>

class TAccounts;
class TClient;
class TDbDatabase;
class TNewSignalClient;
class TRemoteMessaging;

// One phone number or one e-mail address.
class TClientPhone
{
public:
    explicit TClientPhone(TClient& aClient)
        : FClient(aClient)
    {}
    TClient& Client() const { return FClient; }
    const QString& Location() const { return FLocation; }
    void SetLocation(const QString& aValue);
    const QString& Number() const { return FNumber; }
    void SetNumber(const QString& aValue);
    TEFTNotification Notify() const { return fNotify; }
    void SetNotify(TEFTNotification aValue);
    // The "Client Phone Id" it was read with; 0 for an item added since.
    int32_t PhoneID() const { return fPhoneID; }
    bool AccountsEmail() const { return FAccountsEmail; }
    void SetAccountsEmail(bool aValue);

private:
    friend class TClient;
    TClient& FClient;
    QString FLocation;
    bool FLocationModified = false;
    bool fNotifyModified = false;
    QString FNumber;
    bool FNumberModified = false;
    TEFTNotification fNotify = eftNone;
    int32_t fPhoneID = 0;
    bool FAccountsEmail = false;
    bool FAccountsEmailModified = false;
};

class TClientAddress
{
public:
    explicit TClientAddress(TClient& aClient)
        : FClient(aClient)
    {}
    enum TPart { apLocation, apLine1, apLine2, apTown, apPostcode, apState, apCountry };
    static constexpr int PartCount = 7;

    TClient& Client() const { return FClient; }
    const QString& Part(TPart aPart) const { return FValues[aPart]; }
    void SetPart(TPart aPart, const QString& aValue);
    const QString& Location() const { return Part(apLocation); }
    void SetLocation(const QString& aValue) { SetPart(apLocation, aValue); }
    const QString& Line1() const { return Part(apLine1); }
    const QString& Line2() const { return Part(apLine2); }
    const QString& Town() const { return Part(apTown); }
    const QString& Postcode() const { return Part(apPostcode); }
    const QString& State() const { return Part(apState); }
    const QString& Country() const { return Part(apCountry); }
    // The "Client Addr Id" it was read with.
    int32_t AddressID() const { return fAddressID; }

private:
    friend class TClient;
    TClient& FClient;
    QString FValues[PartCount];
    bool FModified[PartCount] = {};
    int32_t fAddressID = 0;
};

// The link properties by index: 1 aged customer, 2 aged supplier, 3 open-item customer,
// 4 open-item supplier.
enum TClientLink { clBBFCustomer = 1, clBBFSupplier, clOICustomer, clOISupplier };

class TClient
{
public:
    using TAccountFactory =
        std::function<std::unique_ptr<IClientTradingAccount>(TAccountGroupsDef aGroup)>;

    // Works on aDatabase; the account objects of the two trading groups come from
    // aAccountFactory (by default the dataset's own transactions and periods).
    explicit TClient(TDbDatabase& aDatabase, TAccountFactory aAccountFactory = {});
    ~TClient();
    TClient(const TClient&) = delete;
    TClient& operator=(const TClient&) = delete;

    // The dataset's country code decides the check of tax numbers (61 and 64 are checked).
    uint16_t CountryCode() const { return FCountryCode; }
    void SetCountryCode(uint16_t aValue) { FCountryCode = aValue; }
    // The relay of signals to other computers, switched off for the signals of a post that
    // only made new sub-accounts; none when the dataset is not on a server.
    void SetRemoteMessaging(TRemoteMessaging* aValue) { FRemoteMessaging = aValue; }

    // Navigation over the Client table in its current index.
    void First();
    void Next();
    void Last();
    void Prior();
    bool FindKey(const QVariantList& aKeyValues);
    // Moves to the row of another cursor on Client.
    void GotoCurrent(TDbTable& aTable);
    bool Eof() const { return FTblClient.Eof(); }
    bool Bof() const { return FTblClient.Bof(); }
    qint64 RecordCount() { return FTblClient.RecordCount(); }
    QString IndexName() const { return FTblClient.IndexName(); }
    void SetIndexName(const QString& aValue);
    // Puts the form's list (a cursor on Client or on Accsub) on this entry.
    void SynchTable(TDbTable& aTable, TAccountType aAcctType);

    // Holds the record lock of the entry's Client row until the post or the cancel; false (the
    // refusal shown) when another connection holds it.
    bool LockForEdit();
    void Cancel();

    uint32_t Id() const { return FId; }
    void SetId(uint32_t aValue);
    const QString& Name() const { return FName; }
    void SetName(const QString& aValue);
    const QString& GivenName() const { return FGivenName; }
    void SetGivenName(const QString& aValue);
    const QString& Contact() const { return FContact; }
    void SetContact(const QString& aValue);
    const QString& Comments() const { return FComments; }
    void SetComments(const QString& aValue);
    const QString& EFTBSB() const { return FEFTBSB; }
    void SetEFTBSB(const QString& aValue);
    const QString& EFTAccountNo() const { return FEFTAccountNo; }
    void SetEFTAccountNo(const QString& aValue);
    const QString& EFTLodgementReference() const { return FEFTLodgementReference; }
    void SetEFTLodgementReference(const QString& aValue);
    const QString& EFTBPayNo() const { return FEFTBPayNo; }
    void SetEFTBPayNo(const QString& aValue);
    const QString& TaxNumber() const { return FTaxNumber; }
    void SetTaxNumber(const QString& aValue);
    // The name of the entry's sub-accounts, fitted into 35 characters.
    QString ConcatenatedName() const;

    int16_t AccountID(TClientLink aLink) const;
    void SetAccountID(TClientLink aLink, int16_t aValue);
    int16_t SubAcctID(TClientLink aLink) const;
    QString SubAcctName(TClientLink aLink) const;
    TAccountOption* Option(TClientLink aLink) const;
    void SetOption(TClientLink aLink, TAccountOption* aValue);
    bool ChangeOK(TClientLink aLink);
    TClientTrading& Trading(TAccountGroupsDef aGroup);
    bool OKToChangeTermBBF(int16_t aAccountID, int16_t aSubAcctID, int aNewTerm);
    bool OKToChangeTermOI(int16_t aAccountID, int16_t aSubAcctID, int aNewTerm);
    const TAccounts& AcctList() const { return *FAcctList; }

    int PhoneCount() const { return int(FPhone.size()); }
    int EMailCount() const { return int(FEmail.size()); }
    int AddressCount() const { return int(FAddress.size()); }
    TClientPhone& Phone(int aIndex) { return *FPhone.at(size_t(aIndex)); }
    const TClientPhone& Phone(int aIndex) const { return *FPhone.at(size_t(aIndex)); }
    TClientPhone& EMail(int aIndex) { return *FEmail.at(size_t(aIndex)); }
    const TClientPhone& EMail(int aIndex) const { return *FEmail.at(size_t(aIndex)); }
    TClientAddress& Address(int aIndex) { return *FAddress.at(size_t(aIndex)); }
    const TClientAddress& Address(int aIndex) const { return *FAddress.at(size_t(aIndex)); }

    bool Modified() const { return FModified; }
    bool AddingEntry() const { return FAddingEntry; }
    bool AddingAddress() const { return FAddingAddress; }
    bool AddingPhoneOrEmail() const { return FAddingPhoneOrEmail; }
    bool NoPhoneRecordsForExistingEntry() const { return FId != 0 && FPhone.empty(); }
    bool NoEmailRecordsForExistingEntry() const { return FId != 0 && FEmail.empty(); }

    void AppendBlankEntry();
    void AppendBlankPhone();
    void AppendBlankEMail();
    void AppendBlankAddress(const QString& aLocation);
    void DeletePhone(int aIndex);
    void DeleteEMail(int aIndex);
    void DeleteAddress(int aIndex);
    void MoveEMail(int aFromIndex, int aToIndex);

    // Writes the entry; aInsertUsingID gives a new entry that id. Raises EClientError on a
    // validation error (nothing written); other failures are shown and answer false.
    bool PostEntry(uint32_t aInsertUsingID = 0);
    bool DeleteEntry();

    // The recipient of invoices and statements, and the copies.
    QString EmailAddress() const;
    QString Email_Cc() const;

    const EClientError& ClientError() const { return FClientError; }

private:
    friend class TClientPhone;
    friend class TClientAddress;
    void LoadCurrent();
    void ClearData();
    void ClearFlags();
    // Whether a setter with an unchanged value does anything: only while posting.
    bool Unchanged(const QString& aOld, const QString& aNew) const
    {
        return aOld == aNew && !FPosting;
    }
    void MarkModified();
    void SetString(QString& aField, bool& aModified, const QString& aValue);
    void ReapplyProperties();
    void WriteClientRow(uint32_t aInsertUsingID);
    void WritePhones();
    void WriteEmails();
    void WriteAddresses();
    void WriteComment();
    void WritePayment();
    void SignalPost(bool aNewSubAccount);
    void CancelEdits();
    [[noreturn]] void Raise(const QString& aMessage, const QString& aField);
    QSqlQuery Exec(const QString& aSql, const QVariantList& aValues);

    TDbDatabase& FDb;
    TDbTable FTblClient;
    std::unique_ptr<TNewSignalClient> _CardFileChange;
    std::unique_ptr<TClientTrading> FClientTradingBBF;
    std::unique_ptr<TClientTrading> FClientTradingOI;
    std::unique_ptr<TAccounts> FAcctList;
    EClientError FClientError{QString(), QString()};
    std::vector<std::unique_ptr<TClientPhone>> FPhone;
    std::vector<std::unique_ptr<TClientPhone>> FEmail;
    std::vector<std::unique_ptr<TClientAddress>> FAddress;
    uint32_t FId = 0;
    QString FName;
    bool FNameModified = false;
    QString FGivenName;
    bool FGivenNameModified = false;
    QString FContact;
    bool FContactModified = false;
    QString FEFTBSB;
    bool FEFTBSBModified = false;
    QString FEFTAccountNo;
    bool FEFTAccountNoModified = false;
    QString FEFTLodgementReference;
    bool FEFTLodgementReferenceModified = false;
    QString FEFTBPayNo;
    bool FEFTBPayNoModified = false;
    QString FTaxNumber;
    bool FTaxNumberModified = false;
    QString FComments;
    bool FCommentsModified = false;
    bool FModified = false;
    bool FAddingEntry = false;
    bool FAddingAddress = false;
    bool FAddingPhoneOrEmail = false;
    bool FPosting = false;
    uint16_t FCountryCode = 0;
    TRemoteMessaging* FRemoteMessaging = nullptr;
};
