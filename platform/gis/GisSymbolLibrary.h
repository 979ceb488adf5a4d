#pragma once

// The kit's library of SVG symbols, drawn for this program and compiled into it: markers and
// area fills by category, each symbol named "LIBSVG:<category>:<name>" as the styles and layer
// files keep it. A name the library does not hold still draws, as a plain square.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

class TGIS_SymbolLibrarySVG
{
public:
    // The one library, read from the program's resources on first use.
    static const TGIS_SymbolLibrarySVG& OpenForBrowsing();
    static QString SymbolName(const QString& aCategory, const QString& aName);

    // In the library's order.
    QStringList Categories() const { return FCategories; }
    // The full names of a category's symbols; none for a category the library lacks.
    QStringList Loop(const QString& aCategory) const { return FNames.value(aCategory); }
    // Names compare ignoring letter case.
    bool Exists(const QString& aName) const;
    // The symbol's title; the name itself for a symbol the library lacks.
    QString Caption(const QString& aName) const;
    // A transparent image of that size with the symbol drawn in the colour (see DrawSymbol).
    QImage Preview(const QString& aName, int aWidth, int aHeight,
                   const QColor& aColour = Qt::black) const;
    // The symbol fitted into the rectangle, centred; a name the library lacks draws as a square
    // filled with the colour.
    void DrawSymbol(QPainter& aPainter, const QRectF& aRect, const QString& aName,
                    const QColor& aColour) const;

private:
    struct TSymbol
    {
        QString Name;
        QString Caption;
        QString Path;
    };

    TGIS_SymbolLibrarySVG();
    const TSymbol* Find(const QString& aName) const;

    QStringList FCategories;
    QHash<QString, QStringList> FNames;
    // By the full name in lower case.
    QHash<QString, TSymbol> FSymbols;
};
