/*
 * Hands the card-file list report its entries by forwarding each call to one TClient that the
 * object owns. The report walks the entries with First, Next and Eof, and the other methods read
 * the entry the walk stands on, so their answers change with each step. Phones, e-mails and
 * addresses are copied into the report's own small structs.
 */
#include "ui/cardfile/ClientReportEntries.h"

#include "accounting/cardfile/PClientP.h"

TClientReportEntries::TClientReportEntries(TDbDatabase& aDatabase)
    : FClient(std::make_unique<TClient>(aDatabase))
{
    // Chosen before the first First, so that the whole walk goes in this index's order.
    FClient->SetIndexName(QStringLiteral("KEY2"));
}

// Defined here because the header only forward-declares TClient, and unique_ptr needs the complete
// type to delete it.
TClientReportEntries::~TClientReportEntries() = default;

void TClientReportEntries::First()
{
    FClient->First();
}

void TClientReportEntries::Next()
{
    FClient->Next();
}

bool TClientReportEntries::Eof() const
{
    return FClient->Eof();
}

QString TClientReportEntries::Name() const
{
    return FClient->Name();
}

QString TClientReportEntries::GivenName() const
{
    return FClient->GivenName();
}

QString TClientReportEntries::Contact() const
{
    return FClient->Contact();
}

QString TClientReportEntries::TaxNumber() const
{
    return FClient->TaxNumber();
}

QString TClientReportEntries::EFTBSB() const
{
    return FClient->EFTBSB();
}

QString TClientReportEntries::EFTAccountNo() const
{
    return FClient->EFTAccountNo();
}

QString TClientReportEntries::EFTLodgementReference() const
{
    return FClient->EFTLodgementReference();
}

int TClientReportEntries::PhoneCount() const
{
    return FClient->PhoneCount();
}

TClientReportPhone TClientReportEntries::Phone(int Index) const
{
    // Location first, then number; EMail fills the same struct, with the address as its number.
    return {FClient->Phone(Index).Location(), FClient->Phone(Index).Number()};
}

int TClientReportEntries::EMailCount() const
{
    return FClient->EMailCount();
}

TClientReportPhone TClientReportEntries::EMail(int Index) const
{
    return {FClient->EMail(Index).Location(), FClient->EMail(Index).Number()};
}

int TClientReportEntries::AddressCount() const
{
    return FClient->AddressCount();
}

TClientReportAddress TClientReportEntries::Address(int Index) const
{
    // The values are matched to the struct's fields by position, so the two orders must stay the
    // same.
    const TClientAddress& a = FClient->Address(Index);
    return {a.Location(), a.Line1(), a.Line2(), a.Town(), a.State(), a.Postcode(), a.Country()};
}

int16_t TClientReportEntries::BBFCustomerAccountID() const
{
    // An entry without this link answers 0.
    return FClient->AccountID(clBBFCustomer);
}

int16_t TClientReportEntries::BBFSupplierAccountID() const
{
    return FClient->AccountID(clBBFSupplier);
}

int16_t TClientReportEntries::OICustomerAccountID() const
{
    return FClient->AccountID(clOICustomer);
}

int16_t TClientReportEntries::OISupplierAccountID() const
{
    return FClient->AccountID(clOISupplier);
}
