/*
 * Indexes the SVG files compiled into the program and draws them by name. The single instance
 * scans the resource folders once, in its constructor, and is read-only afterwards. Lookups go
 * through Find, whose lower-case key makes names match in any letter case. Drawing falls back to a
 * plain square when a name is missing or its file does not render.
 */
#include "platform/gis/GisSymbolLibrary.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

namespace {

const QString LibraryRoot = QStringLiteral(":/gis/symbols");

QString TitleOf(const QString& aPath)
{
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Matches only a bare title tag without attributes; with no match the capture is empty and the
    // constructor uses the file name instead.
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"));
    return title.match(QString::fromUtf8(file.readAll())).captured(1).trimmed();
}

} // namespace

const TGIS_SymbolLibrarySVG& TGIS_SymbolLibrarySVG::OpenForBrowsing()
{
    static const TGIS_SymbolLibrarySVG library;
    return library;
}

QString TGIS_SymbolLibrarySVG::SymbolName(const QString& aCategory, const QString& aName)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the category is not
    // replaced.
    return QStringLiteral("LIBSVG:%1:%2").arg(aCategory, aName);
}

TGIS_SymbolLibrarySVG::TGIS_SymbolLibrarySVG()
{
    const QDir root(LibraryRoot);
    FCategories = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& category : std::as_const(FCategories)) {
        const QDir folder(root.filePath(category));
        QStringList& names = FNames[category];
        for (const QFileInfo& file :
             folder.entryInfoList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name)) {
            const QString name = SymbolName(category, file.completeBaseName());
            const QString title = TitleOf(file.filePath());
            // A file "Pin.svg" in folder "markers" is stored under "libsvg:markers:pin", while its
            // Name keeps the original case.
            FSymbols.insert(
                name.toLower(),
                {name, title.isEmpty() ? file.completeBaseName() : title, file.filePath()});
            names.append(name);
        }
    }
}

const TGIS_SymbolLibrarySVG::TSymbol* TGIS_SymbolLibrarySVG::Find(const QString& aName) const
{
    const auto it = FSymbols.constFind(aName.toLower());
    // The pointer leads into FSymbols and stays valid because the hash is filled only in the
    // constructor.
    return it == FSymbols.cend() ? nullptr : &it.value();
}

bool TGIS_SymbolLibrarySVG::Exists(const QString& aName) const
{
    return Find(aName) != nullptr;
}

QString TGIS_SymbolLibrarySVG::Caption(const QString& aName) const
{
    const TSymbol* symbol = Find(aName);
    return symbol ? symbol->Caption : aName;
}

QImage TGIS_SymbolLibrarySVG::Preview(const QString& aName, int aWidth, int aHeight,
                                      const QColor& aColour) const
{
    // A size of zero or less becomes one pixel, since a painter cannot draw on a null image.
    QImage image(std::max(aWidth, 1), std::max(aHeight, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawSymbol(painter, QRectF(image.rect()), aName, aColour);
    return image;
}

void TGIS_SymbolLibrarySVG::DrawSymbol(QPainter& aPainter, const QRectF& aRect,
                                       const QString& aName, const QColor& aColour) const
{
    // In a 40 by 20 rectangle at the origin the square has side 20 and spans x from 10 to 30.
    const qreal side = std::min(aRect.width(), aRect.height());
    QRectF square(0, 0, side, side);
    square.moveCenter(aRect.center());
    if (const TSymbol* symbol = Find(aName)) {
        QSvgRenderer renderer(symbol->Path);
        if (renderer.isValid()) {
            renderer.setAspectRatioMode(Qt::KeepAspectRatio);
            renderer.render(&aPainter, aRect);
            return;
        }
    }
    aPainter.fillRect(square, aColour);
}
