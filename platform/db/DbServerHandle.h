#pragma once

// The server's own connection under an open server dataset, for what the Qt driver cannot send
// (statements it would prepare, streamed fetches). Raises the not-connected error without one.

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <libpq-fe.h>
#include <optional>
#include <vector>

class TDbDatabase;

PGconn* ServerHandle(const TDbDatabase& db);

// A statement of the layer's ("?" placeholders, values as the layer binds them) as the server's
// own calls take it: numbered placeholders and each value's text (null for NULL). Raises the
// layer's error for a value the server cannot read as text.
class TDbServerStatement
{
public:
    TDbServerStatement(const QString& sql, const QVariantList& values);

    const char* Text() const { return FText.constData(); }
    int Count() const { return int(FParameters.size()); }
    const char* const* Values() const { return FParameters.data(); }

private:
    QByteArray FText;
    std::vector<std::optional<QByteArray>> FTexts;
    std::vector<const char*> FParameters;
};
