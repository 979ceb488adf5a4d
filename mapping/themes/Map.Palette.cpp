/*
 * Keeps a palette as an indexed list of colours, and a gradient as two end colours from which such
 * a list is generated. Adding, inserting or deleting a colour ends in the ColoursChanged hook,
 * through which a gradient takes its ends from the first two entries. The palette list moves
 * palettes between a shown and a hidden list, and its indices address the shown one only. The text
 * functions at the end turn colours into their stored form and back.
 */
#include "mapping/themes/Map.Palette.h"

#include "datasets/Qv.Database.Types.h"
#include "mapping/styles/Map.Style.Utils.h"

#include <QStringList>

#include <algorithm>

namespace {

[[noreturn]] void RaiseOutOfRange()
{
    throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
}

// With three entries, 0 to 2 pass. Callers check before they touch the list, so a refused index
// leaves it unchanged.
void CheckIndex(int aIndex, int aCount)
{
    if (aIndex < 0 || aIndex >= aCount)
        RaiseOutOfRange();
}

} // namespace

TColor TPalette::GetColour(int aIndex) const
{
    CheckIndex(aIndex, GetCount());
    return fColours.at(aIndex);
}

void TPalette::SetCount(int aCount)
{
    if (aCount < 0)
        return;
    while (GetCount() < aCount)
        fColours.append(MapColourWhite);
    // Going from 5 colours to 3 skips the loop above and removes two entries from index 3 on.
    if (aCount < GetCount())
        fColours.remove(aCount, GetCount() - aCount);
}

void TPalette::SetColour(int aIndex, TColor aColour)
{
    if (aIndex >= 0 && aIndex < GetCount())
        fColours[aIndex] = aColour;
}

void TPalette::AddColour(TColor aColour)
{
    fColours.append(aColour);
    ColoursChanged();
}

void TPalette::InsertColour(TColor aColour, int aIndex)
{
    // The bound is one more than the count, so with three colours index 3 is accepted and appends.
    CheckIndex(aIndex, GetCount() + 1);
    fColours.insert(aIndex, aColour);
    ColoursChanged();
}

void TPalette::DeleteColour(int aIndex)
{
    CheckIndex(aIndex, GetCount());
    fColours.removeAt(aIndex);
    ColoursChanged();
}

void TPalette::Assign(const IPalette& aSource)
{
    fColours.clear();
    for (int i = 0; i < aSource.GetCount(); ++i)
        fColours.append(aSource.GetColour(i));
}

std::shared_ptr<IPalette> TPalette::Clone() const
{
    auto copy = std::make_shared<TPalette>();
    copy->Assign(*this);
    return copy;
}

void TGradientPalette::SetPaletteType(TPaletteType aType)
{
    if (IsGradientPaletteType(aType))
        fPaletteType = aType;
}

void TGradientPalette::GenerateColours(int aCount)
{
    fColours = TStyleViewUtils::GradientColours(fStartColour, fEndColour, aCount,
                                                fPaletteType == TPaletteType::ptGradientHsl);
}

void TGradientPalette::Assign(const IPalette& aSource)
{
    // IPalette is a virtual base, from which a static_cast cannot reach the derived interface. A
    // static palette gives null here and leaves this gradient as it was.
    const auto* source = dynamic_cast<const IGradientPalette*>(&aSource);
    if (!source)
        return;
    fColours.clear();
    fStartColour = source->GetStartColour();
    fEndColour = source->GetEndColour();
    fPaletteType = source->GetPaletteType();
    // The ends and the type must be in place by now, since the colours are computed from them.
    GenerateColours(source->GetCount());
}

std::shared_ptr<IPalette> TGradientPalette::Clone() const
{
    auto copy = std::make_shared<TGradientPalette>();
    copy->Assign(*this);
    return copy;
}

// The first colour added to an empty gradient sets the end to white until a second one follows;
// deleting down to one colour does the same.
void TGradientPalette::ColoursChanged()
{
    fStartColour = GetCount() > 0 ? fColours.at(0) : MapColourWhite;
    fEndColour = GetCount() > 1 ? fColours.at(1) : MapColourWhite;
}

IPalettePtr TPaletteList::GetPalette(int aIndex) const
{
    CheckIndex(aIndex, GetCount());
    return fPalettes.at(aIndex);
}

void TPaletteList::SetPalette(int aIndex, IPalettePtr aPalette)
{
    CheckIndex(aIndex, GetCount());
    fPalettes[aIndex] = std::move(aPalette);
}

int TPaletteList::Add(IPalettePtr aPalette)
{
    fPalettes.append(std::move(aPalette));
    return GetCount() - 1;
}

void TPaletteList::Delete(int aIndex)
{
    CheckIndex(aIndex, GetCount());
    fPalettes.removeAt(aIndex);
}

// With static palettes of 3, 5 and 8 colours, a minimum of 6 hides the 5 and the 3. A later
// minimum of 4 brings the 5 back behind the 8 and returns 2. Both loops run backwards so that a
// removal does not shift entries still to be visited.
int TPaletteList::FilterByColourCount(int aMinCount)
{
    for (qsizetype i = fPalettes.size() - 1; i >= 0; --i) {
        const IPalettePtr& palette = fPalettes.at(i);
        if (palette->GetPaletteType() == TPaletteType::ptStaticColours &&
            palette->GetCount() < aMinCount) {
            // Copied before the removal, because palette refers to the very entry that removeAt
            // takes out.
            fFilteredPalettes.append(palette);
            fPalettes.removeAt(i);
        }
    }
    for (qsizetype i = fFilteredPalettes.size() - 1; i >= 0; --i) {
        if (fFilteredPalettes.at(i)->GetCount() >= aMinCount) {
            fPalettes.append(fFilteredPalettes.at(i));
            fFilteredPalettes.removeAt(i);
        }
    }
    return GetCount();
}

void TPaletteList::RemoveFilter()
{
    fPalettes.append(fFilteredPalettes);
    fFilteredPalettes.clear();
}

void TPaletteList::SetGradientColourCount(int aCount)
{
    // The hidden list needs no pass, as the filter moves static palettes only.
    for (const IPalettePtr& palette : std::as_const(fPalettes))
        if (IsGradientPaletteType(palette->GetPaletteType()))
            palette->SetCount(aCount);
}

bool IsGradientPaletteType(TPaletteType aType)
{
    return aType == TPaletteType::ptGradientHsl || aType == TPaletteType::ptGradientRgb;
}

QString PaletteColoursText(const IPalette& aPalette)
{
    const auto text = [](TColor aColour) {
        // Zeros pad the number to six digits: 255 becomes 0000FF.
        return QStringLiteral("%1").arg(aColour, 6, 16, QLatin1Char('0')).toUpper();
    };
    QStringList colours;
    if (const auto* gradient = dynamic_cast<const IGradientPalette*>(&aPalette)) {
        colours << text(gradient->GetStartColour()) << text(gradient->GetEndColour());
    } else {
        for (int i = 0; i < aPalette.GetCount(); ++i)
            colours << text(aPalette.GetColour(i));
    }
    return colours.join(QLatin1Char(' '));
}

QList<TColor> ReadPaletteColours(const QString& aText)
{
    QList<TColor> colours;
    if (aText.isEmpty())
        return colours;
    for (const QString& piece : aText.split(QLatin1Char(' '))) {
        bool ok = false;
        const uint value = piece.toUInt(&ok, 16);
        // An unreadable piece still takes its place, so later colours keep their positions: "FF x
        // 10" gives 255, 0 and 16.
        colours.append(ok ? TColor(value) : 0);
    }
    return colours;
}
