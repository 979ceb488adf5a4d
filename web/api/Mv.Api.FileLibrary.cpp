#include "web/api/Mv.Api.FileLibrary.h"

#include "web/api/Mv.Api.Clients.h"

void TMvApiFileLibraryFileParams::SetTags(const QStringList& aValue)
{
    if (!fTags)
        fTags = std::make_unique<QStringList>();
    for (const QString& tag : aValue)
        if (!fTags->contains(tag))
            fTags->append(tag);
    fTags->sort(Qt::CaseSensitive);
}

namespace {

// A tag with a blank, a comma or a quote stands in double quotes, inner quotes doubled; each
// tag is encoded on its own so that the commas between tags stay commas.
QString TagList(const QStringList& aTags)
{
    QStringList entries;
    for (const QString& tag : aTags) {
        QString entry = tag;
        if (tag.contains(QLatin1Char(' ')) || tag.contains(QLatin1Char(',')) ||
            tag.contains(QLatin1Char('"')))
            entry = QLatin1Char('"') +
                    QString(tag).replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
                    QLatin1Char('"');
        entries << MvApiEncode(entry);
    }
    return entries.join(QLatin1Char(','));
}

} // namespace

QString TMvApiFileLibraryFileParams::FileParams() const
{
    QStringList parameters;
    if (fLimit > 0)
        parameters << QStringLiteral("limit=%1").arg(fLimit);
    if (fOffset > 0)
        parameters << QStringLiteral("offset=%1").arg(fOffset);
    if (fSort != TFileLibrarySort::flsNone)
        parameters << QStringLiteral("sort=") + (fSort == TFileLibrarySort::flsCreated
                                                     ? QStringLiteral("created")
                                                     : QStringLiteral("filename"));
    if (fOrder != TFileLibraryOrder::floNone)
        parameters << QStringLiteral("order=") + (fOrder == TFileLibraryOrder::floAsc
                                                      ? QStringLiteral("asc")
                                                      : QStringLiteral("desc"));
    if (fTransactionId > 0)
        parameters << QStringLiteral("transactionid=%1").arg(fTransactionId);
    if (fTags && !fTags->isEmpty())
        parameters << (fTagOption == TFileLibraryTagOption::fltAll ? QStringLiteral("tag.all=")
                                                                   : QStringLiteral("tag.in=")) +
                          TagList(*fTags);
    if (!fPrefix.trimmed().isEmpty())
        parameters << QStringLiteral("prefix=") + MvApiEncode(fPrefix);
    if (fHasTransaction != TFileLibraryHasTransaction::flhtNull)
        parameters << QStringLiteral("hasTransaction=") +
                          (fHasTransaction == TFileLibraryHasTransaction::flhtTrue
                               ? QStringLiteral("true")
                               : QStringLiteral("false"));
    return parameters.isEmpty() ? QString() : QLatin1Char('?') + parameters.join(QLatin1Char('&'));
}
