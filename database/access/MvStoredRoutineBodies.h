#pragma once

class TDbDatabase;

// The bodies of the dataset's stored routines that this program runs. The program's start-up
// registers them; registering again replaces them with the same bodies.
void RegisterStoredRoutineBodies();

// The entry types of an open-item account's documents: a customer's invoice has the entry type
// of a supplier's payment.
struct TOpenItemTypes
{
    int Invoice;
    int Refund;
    int Payment;
    int CreditNote;
};
TOpenItemTypes OpenItemTypes(TDbDatabase& aDb, int aAccount);
