/*
 * Keeps a style's symbol as a bare library name and turns it into a picture only on request. The
 * chooser is one function shared by all symbols, set from outside before anything can be picked.
 */
#include "mapping/projects/Map.QvSymbol.h"

#include "platform/gis/GisSymbolLibrary.h"

#include <algorithm>
#include <array>

namespace {

TQvSymbolSVG_Tatuk::TSelectorOpener& SelectorOpener()
{
    // A function-local static is built on first use, so the chooser can be set during static
    // initialisation elsewhere.
    static TQvSymbolSVG_Tatuk::TSelectorOpener opener;
    return opener;
}

// The dialogs' modal results that say go ahead: OK, Yes, Continue, All and Yes to all.
bool IsPositiveModalResult(int aModalResult)
{
    static constexpr std::array<int, 5> Positive = {1, 6, 11, 12, 14};
    return std::find(Positive.begin(), Positive.end(), aModalResult) != Positive.end();
}

} // namespace

void TQvSymbolSVG_Tatuk::SetSelectorOpener(TSelectorOpener aOpener)
{
    SelectorOpener() = std::move(aOpener);
}

bool TQvSymbolSVG_Tatuk::SelectFromLibrary()
{
    if (!SelectorOpener())
        return false;
    QString selected;
    // Any other result leaves the current name as it was; a positive result with nothing picked
    // empties it.
    if (!IsPositiveModalResult(SelectorOpener()(fName, selected)))
        return false;
    fName = selected;
    return true;
}

bool TQvSymbolSVG_Tatuk::Load(const QString& aName)
{
    fName = aName;
    return true;
}

QImage TQvSymbolSVG_Tatuk::CreateBitmap(int aWidth, int aHeight) const
{
    if (IsEmpty())
        return {};
    return TGIS_SymbolLibrarySVG::OpenForBrowsing().Preview(fName, aWidth, aHeight);
}

void TQvSymbolSVG_Tatuk::AssignSymbol(const IQvSymbolPtr& aSymbol)
{
    // Only the name is taken over, so the two symbols stay independent; a null symbol clears this
    // one.
    if (aSymbol)
        Load(aSymbol->GetName());
    else
        Clear();
}
