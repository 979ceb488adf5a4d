#pragma once

// The sample set of books that the program is first started on: the ledger fixture's New Zealand
// farm with its identity, in a folder of the user's data folder, made once.

#include <QString>

inline const QString SampleDatasetAlias = QStringLiteral("Sample Farm");
inline const QString SampleCompanyName = QStringLiteral("Kowhai Downs");

// The user's folder of sets of books that holds the sample.
QString SampleDatasetLocation();

// Makes the sample set of books in the location's folder of SampleDatasetAlias unless that folder
// already holds a dataset; false when it did. The set of books is built aside and moved into
// place whole, so an interrupted build never leaves half a dataset behind. The schema build and
// the table access take their templates from aTemplateFolder.
bool BuildSampleDataset(const QString& aLocation, const QString& aTemplateFolder);
