#pragma once

// The Advanced Professional Solutions writers. Both write the MAS 4 release 5.1 journal's run:
// its header line, its invoice-only questions and date check, its contra group per
// payment/receipt word and bank account, and its final contra line. Each has its own line and
// its own way of writing GST: the APS file posts the GST as a line of its own to the GST
// adjustment account; the APS Generic file writes a tax level and a GST amount on each line and
// frames its lines with an "A" line and an "X" line.

#include "export/writers/ESolution6Export.h"

// A line of the APS file: the thirteen fields of the MAS 4 release 5.1 line.
class TAPSExportRec : public TSolution651ExportRec
{};

// The APS contra group: its line has the thirteen fields too.
class TApsAccumilator : public TSolution64aAccumilator
{
public:
    explicit TApsAccumilator(const TFormatSettings& aFormatSettings);
};

// A line of the APS Generic file: "B", the date, the further-development field, the reference,
// the account code, the gross amount, the description, the tax level, the GST amount and the
// quantity. The account code and the gross amount are the family's Account and Amount, which
// the contra group fills as it does for every line of the family.
class TAPSGenExportRec : public TSolution651ExportRec
{
public:
    QString Flag;
    QString FurthDev;
    QString Description;
    QString GSTAmount;
    QString Quantity;
    // Lines written with this record so far; the record that writes the first line of a file
    // writes the "A" line before it.
    int Increm = 0;

    void Clear() override;
    // An empty quantity is written as 0; the description's "," becomes a blank. No line end.
    void WriteRec(TTransferTextFile& aFile) override;
};

// The APS Generic contra group: its record never writes the "A" line, and the last group's line
// is followed by "X", without a line end.
class TApsGenAccumilator : public TSolution64aAccumilator
{
public:
    explicit TApsGenAccumilator(const TFormatSettings& aFormatSettings);
    void Last(TTransferTextFile& aFile) override;
};

// Type 10.
class TAPSExportModule : public TSolution651ExportModule
{
public:
    TAPSExportModule(TDbDatabase& aDatabase, const TFormatSettings& aFormatSettings);

protected:
    void ProcessTransaction() override;
};

// Type 12.
class TAPSGenExportModule : public TSolution651ExportModule
{
public:
    TAPSGenExportModule(TDbDatabase& aDatabase, const TFormatSettings& aFormatSettings);

protected:
    void ProcessTransaction() override;
};
