#pragma once

// What an entry type means on each kind of account: its caption, the caption of its source
// document, and the paid status of an invoice, refund or payment.

#include "datasets/PTypesX.h"

#include <QString>

enum TPaidStatusTypes : uint8_t { psUndefined, psUnpaid, psPartPaid, psPaid, psBadDebt };
enum TPaidStatusTransType : uint8_t { pstUndefined, pstInvoice, pstRefund, pstPayment };

// The same for the open dataset's country, read from the dataset-country service of the
// container.
bool TransTypeStr(int aAccountType, int aEntryType, QString& aCaption);
bool DocTypeStr(int aAccountType, int aEntryType, TGSTStatus aGSTStatus, bool aShortForm,
                QString& aCaption);
// "??????" and false when the pair has no caption.
bool TransTypeStrForCountry(int aAccountType, int aEntryType, bool aUsesEFT, QString& aCaption);
bool DocTypeStrForCountry(int aAccountType, int aEntryType, TGSTStatus aGSTStatus, bool aShortForm,
                          uint16_t aCountryCode, QString& aCaption);

struct TPaidStatusRec
{
    QString Desc;
    TPaidStatusTypes Status = psUndefined;

    static TPaidStatusRec Create(double ADue, double APayments, TPaidStatusTransType ATransType,
                                 bool AUpperCase);
    static TPaidStatusRec Create(double ADue, double APayments, TAccountType AAcctType,
                                 TTransEntryType ATransType, bool AUpperCase);
};

// The text of a status set elsewhere: "  ??  " and "Bad Debt " for the two the constructors
// never give.
QString PaidStatusText(TPaidStatusTypes aStatus, TPaidStatusTransType aKind);
