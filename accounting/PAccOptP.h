#pragma once

// One account's or sub-account's options, loaded, changed and saved as a whole. A sub-account
// keeps a row of its own only while its options differ from its account's.

#include "accounting/PAccOptD.h"
#include "accounting/PNotesD.h"

#include <functional>
#include <memory>

class TNewSignalClient;

struct TAccountOptionValues
{
    int32_t InvoiceStationery = -1;
    int32_t StatementStationery = -1;
    double CreditLimit = 0;
    TTradingTermsType TradingTerms = tttNone;
    TDocumentGroup DocumentGroup = 1;
    bool PrintStatement = true;
    int32_t PaymentTermsID = 0;
    int32_t PaymentTermsNum = 0;
    TPaymentTermsType PaymentTerms = pttNone;
    QString PaymentTermsAsString;
    int32_t PaymentTermsDayOfMonth = 0;
    TInvoiceOutputType InvoiceOutput = iotNone;
    bool OverdueMessage = false;
    TStatementType StatementType = stActivity;
    bool ShowDisclaimer = true;
    bool PrintRCTI = false;
    QString RemitNote1;
    QString RemitNote2;

    // The options a row stores, the remittance lines included.
    bool SameOptions(const TAccountOptionValues& aOther) const;
};

class TAccountOption
{
public:
    // Works on the option and notes table objects of the open dataset's ledger data module,
    // which it opens; raises while no dataset is open.
    TAccountOption();
    // Works on these option and notes table objects, which it opens.
    TAccountOption(TAccountOption_D& aOptions, TNotes_D& aNotes);
    ~TAccountOption();
    TAccountOption(const TAccountOption&) = delete;
    TAccountOption& operator=(const TAccountOption&) = delete;

    void Init(int16_t AAccountID, int16_t ASubAcctID, bool AAllOptions);
    // Nothing unless modified; a failure leaves the options modified.
    void Update(bool AOverwriteSubAccounts);
    void Cancel() { Init(FAccountID, FSubAcctID, true); }
    void DeleteAll();

    int16_t AccountID() const { return FAccountID; }
    void SetAccountID(int16_t aValue);
    int16_t SubAcctID() const { return FSubAcctID; }
    void SetSubAcctID(int16_t aValue);
    bool Modified() const { return FModified; }
    int32_t RemitNoteID() const { return FRemitNoteID; }
    const TAccountOptionValues& Values() const { return F; }
    TAccountOption_D& DataAccess() { return _DBAccountOption; }
    std::function<void()> OnChange;

    int32_t InvoiceStationery() const { return F.InvoiceStationery; }
    void SetInvoiceStationery(int32_t aValue) { Set(F.InvoiceStationery, aValue); }
    int32_t StatementStationery() const { return F.StatementStationery; }
    void SetStatementStationery(int32_t aValue) { Set(F.StatementStationery, aValue); }
    double CreditLimit() const { return F.CreditLimit; }
    void SetCreditLimit(double aValue) { Set(F.CreditLimit, aValue); }
    TTradingTermsType TradingTerms() const { return F.TradingTerms; }
    void SetTradingTerms(TTradingTermsType aValue) { Set(F.TradingTerms, aValue); }
    TDocumentGroup DocumentGroup() const { return F.DocumentGroup; }
    void SetDocumentGroup(TDocumentGroup aValue) { Set(F.DocumentGroup, aValue); }
    bool PrintStatement() const { return F.PrintStatement; }
    void SetPrintStatement(bool aValue) { Set(F.PrintStatement, aValue); }
    TPaymentTermsType PaymentTerms() const { return F.PaymentTerms; }
    // Also takes the terms' line number and text.
    void SetPaymentTerms(TPaymentTermsType aValue);
    const QString& PaymentTermsAsString() const { return F.PaymentTermsAsString; }
    int32_t PaymentTermsDayOfMonth() const { return F.PaymentTermsDayOfMonth; }
    void SetPaymentTermsDayOfMonth(int32_t aValue) { Set(F.PaymentTermsDayOfMonth, aValue); }
    TInvoiceOutputType InvoiceOutput() const { return F.InvoiceOutput; }
    void SetInvoiceOutput(TInvoiceOutputType aValue) { Set(F.InvoiceOutput, aValue); }
    bool OverdueMessage() const { return F.OverdueMessage; }
    void SetOverdueMessage(bool aValue) { Set(F.OverdueMessage, aValue); }
    TStatementType StatementType() const { return F.StatementType; }
    void SetStatementType(TStatementType aValue) { Set(F.StatementType, aValue); }
    bool ShowDisclaimer() const { return F.ShowDisclaimer; }
    void SetShowDisclaimer(bool aValue) { Set(F.ShowDisclaimer, aValue); }
    bool PrintRCTI() const { return F.PrintRCTI; }
    void SetPrintRCTI(bool aValue) { Set(F.PrintRCTI, aValue); }
    const QString& RemitNote1() const { return F.RemitNote1; }
    void SetRemitNote1(const QString& aValue) { Set(F.RemitNote1, aValue); }
    const QString& RemitNote2() const { return F.RemitNote2; }
    void SetRemitNote2(const QString& aValue) { Set(F.RemitNote2, aValue); }

private:
    template <class T> void Set(T& aField, const T& aValue)
    {
        if (aField == aValue)
            return;
        aField = aValue;
        Changed();
    }
    void Changed();
    void ReadRow(TDbTable& aRow);
    void ReadPaymentTermsText();
    void ReadRemitNotes();
    bool RemitNotesChanged() const;
    // Stores the remittance lines when inserting or when they changed.
    void SaveRemitNotes(bool aInserting);
    // Every option, or those that differ from the loaded values.
    void WriteOptions(TDbTable& aRow, bool aAll) const;
    // Every field when inserting, else those that differ from the loaded values.
    void WriteRow(TDbTable& aRow, bool aInserting);
    void InsertRow(int16_t aSubAcctID);
    void EditCurrentRow();
    void OverwriteSubAccounts();
    void SignalChange(const QString& aKey, int32_t aId);

    TAccountOption_D& _DBAccountOption;
    TNotes_D& _DBNotes;
    std::unique_ptr<TNewSignalClient> FSignal;
    int16_t FAccountID = 0;
    int16_t FSubAcctID = 0;
    int32_t FRemitNoteID = 0;
    bool FModified = false;
    TAccountOptionValues F;
    TAccountOptionValues FCur;
};
