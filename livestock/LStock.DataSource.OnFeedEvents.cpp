/*
 * Walks the events with a query built anew on each Open; before that, Eof is true and Close does
 * nothing, while the getters and Next need an open query.
 */
#include "livestock/LStock.DataSource.OnFeedEvents.h"

TOnFeedEventsDS::TOnFeedEventsDS(std::shared_ptr<IIntegrityCheckDatabaseProvider> aDbProvider)
    : fDbProvider(std::move(aDbProvider))
{}

void TOnFeedEventsDS::Open()
{
    fQry = std::make_unique<TMvQuery>(fDbProvider->Database());
    fQry->SetSQL(QStringLiteral("SELECT \"EventID\", \"EventDetails\" FROM \"Events\" "
                                "ORDER BY \"Date\", \"EventID\""));
    fQry->Open();
}

int32_t TOnFeedEventsDS::GetEventID()
{
    // Columns are read by position, so this and GetDetailTable depend on the column order of the
    // SELECT.
    return fQry->Fields(0).AsInteger();
}

TActivityDetailTable TOnFeedEventsDS::GetDetailTable()
{
    return ActivityDetailTableOf(fQry->Fields(1).AsString());
}

void TOnFeedEventsDS::Close()
{
    if (fQry)
        fQry->Close();
}

bool TOnFeedEventsDS::Eof()
{
    return !fQry || fQry->Eof();
}

void TOnFeedEventsDS::Next()
{
    fQry->Next();
}
