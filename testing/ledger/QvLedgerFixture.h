#pragma once

// A small, realistic set of books for the export tests and the sample dataset: a New Zealand
// farm's year from April 2010 to March 2011, across the change of the GST rate on 1 October
// 2010. The program's schema build makes every table; the rows are written through the ledger's
// own table access.
//
// It holds two bank accounts, a GST control account and a livestock account with a sub-account
// counted in tonnes; revenue and expense categories with a heading and sub-categories, each with
// a package code in the category map; two enterprises; a payment and a receipt every month with
// GST and GST-free dissections, some of them allocated to no enterprise (each dissection holds its
// GST; its control dissection holds minus the GST, nil for a GST-free line); one receipt dated in
// the month before its period; physical movements linked to dissections; one GST dissection whose
// control dissection is missing; and a bank account whose GST is tracked on invoices only, with
// two purchases whose lines hold their GST and have no control dissection.

#include "core/base/MvDateTime.h"

#include <QString>

class TDbDatabase;

struct TLedgerFixture
{
    int Cheque = 0;     // "Farm Cheque", package code 1000
    int Savings = 0;    // "Farm Savings", package code 1010
    int GstControl = 0; // "GST Control", package code 2100
    int Merchant = 0;   // "Merchant Account", package code 1020; GST tracked on invoices only
    int Livestock = 0;  // "Cattle"
    int Steers = 0;     // its sub-account, counted in tonnes
    int Beef = 0;       // enterprise "Beef"
    int Sheep = 0;      // enterprise "Sheep"
    int Transactions = 0;
    int Dissections = 0;
    // The receipt whose date lies in the month before its period.
    TDateTime LateDate;
    TDateTime LatePeriod;
    // The payment whose GST control dissection is missing: its period and number.
    TDateTime BrokenPeriod;
    int BrokenTransNum = 0;
};

// The first month of the fixture's year.
TDateTime LedgerFixtureFirstMonth();

// The schema build and the table access take their templates from aTemplateFolder. Without
// aWithMissingControl every GST dissection keeps its control dissection (the sample dataset).
TLedgerFixture BuildLedgerFixture(TDbDatabase& aDb, const QString& aTemplateFolder,
                                  bool aWithMissingControl = true);

// Starts the books in the fixture's first month and opens the bank accounts' periods to its last,
// as a farm's books are kept through the year.
void OpenLedgerFixtureYear(TDbDatabase& aDb, const TLedgerFixture& aFixture);
