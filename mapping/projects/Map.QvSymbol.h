#pragma once

// The symbol of a style: a name in the kit's SVG symbol library ("LIBSVG:<category>:<name>"),
// or empty. Any name is kept, even one the library lacks, so that a layer from another
// installation keeps its symbols; such a name draws as a square.

#include "mapping/styles/Map.Style.Interfaces.h"

#include <QImage>

#include <functional>

class TQvSymbolSVG_Tatuk : public IQvSymbol
{
public:
    // Opens the symbol chooser on a name; answers its modal result and, after OK, the name
    // picked (empty when none is).
    using TSelectorOpener =
        std::function<int(const QString& aSymbolName, QString& aSelectedSymbolName)>;
    // The map forms set the chooser; without one nothing is picked.
    static void SetSelectorOpener(TSelectorOpener aOpener);

    QString GetName() const override { return fName; }
    bool SelectFromLibrary() override;
    bool Load(const QString& aName) override;
    void Clear() override { fName.clear(); }
    QImage CreateBitmap(int aWidth, int aHeight) const override;
    bool IsEmpty() const override { return fName.isEmpty(); }
    void AssignSymbol(const IQvSymbolPtr& aSymbol) override;

private:
    QString fName;
};
