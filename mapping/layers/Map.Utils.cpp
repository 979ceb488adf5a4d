/*
 * Turns layer paths into map table keys and cuts delimited pieces out of text, using the current
 * session for the default folder and for logging.
 */
#include "mapping/layers/Map.Utils.h"

#include "datasets/Qv.Session.h"

#include <QDir>

QString LayerPathInMapData(const QString& aLayerFullPath, const QString& aMapDataDir)
{
    // The added slash keeps a sibling folder out: "C:/Maps2/a.shp" does not start with "C:/Maps/".
    const QString folder = QDir::cleanPath(aMapDataDir) + u'/';
    const QString path = QDir::cleanPath(aLayerFullPath);
    if (!path.startsWith(folder))
        return aLayerFullPath;
    return u'\\' + path.mid(folder.size()).replace(u'/', u'\\');
}

QString LayerPathInMapData(const QString& aLayerFullPath)
{
    const TQuorvelSession* session = QvSession();
    return session ? LayerPathInMapData(aLayerFullPath, session->MapDataDir()) : aLayerFullPath;
}

bool ExtractDelimitedStrings(const QString& aText, QChar aDelimiter, QStringList& aList)
{
    aList.clear();
    qsizetype open = aText.indexOf(aDelimiter);
    while (open >= 0) {
        const qsizetype close = aText.indexOf(aDelimiter, open + 1);
        if (close < 0) {
            if (TQuorvelSession* session = QvSession())
                session->Log(QStringLiteral("ExtractDelimitedStrings: closing quote not found"));
            return false;
        }
        // With a quote as delimiter, x"a"y"b" gives "a" and "b", quotes kept. The search resumes
        // after the closing one.
        aList << aText.mid(open, close - open + 1);
        open = aText.indexOf(aDelimiter, close + 1);
    }
    return true;
}
