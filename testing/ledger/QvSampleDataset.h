#pragma once

// The sample set of books that the program is first started on: the ledger fixture's New Zealand
// farm with its identity, in a folder of the user's data folder, made once. The same books can be
// made as an Australian farm's, whose transfer formats are not limited to a New Zealand one.

#include <QString>

class TDbDatabase;

inline const QString SampleDatasetAlias = QStringLiteral("Sample Farm");
// The Australian farm's books beside it, which offer every transfer format.
inline const QString SampleDatasetAliasAustralia = QStringLiteral("Sample Farm (Australia)");
inline const QString SampleCompanyName = QStringLiteral("Kowhai Downs");
inline const QString SampleCompanyNameAustralia = QStringLiteral("Wattle Creek");

enum class TSampleCountry { NewZealand, Australia };

// The user's folder of sets of books that holds the sample.
QString SampleDatasetLocation();

// Makes the sample set of books in the location's folder aAlias unless that folder already holds
// a dataset; false when it did. The set of books is built aside and moved into
// place whole, so an interrupted build never leaves half a dataset behind. The schema build and
// the table access take their templates from aTemplateFolder.
bool BuildSampleDataset(const QString& aLocation, const QString& aTemplateFolder,
                        TSampleCountry aCountry = TSampleCountry::NewZealand,
                        const QString& aAlias = SampleDatasetAlias);

// Fills the open, empty dataset aDb (a folder's or a server's) with the sample's books and the
// country's identity.
void FillSampleDataset(TDbDatabase& aDb, const QString& aTemplateFolder,
                       TSampleCountry aCountry = TSampleCountry::NewZealand);
