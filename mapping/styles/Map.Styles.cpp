/*
 * Copies the content of one style into another. Assign on a concrete style first runs
 * TStyle::Assign for colour and pattern, then casts the source to its own interface and copies the
 * remaining fields only if that cast succeeds. Outlines and symbols held by the target stay the
 * same objects and receive the source's values. Null sources and sources of another kind are
 * accepted and simply copy less.
 */
#include "mapping/styles/Map.Styles.h"

#include <QImage>

namespace {

// A symbol is copied by its name, never by sharing the source's object.
void CopySymbol(const IQvSymbolPtr& aTarget, const IQvSymbolPtr& aSource)
{
    if (aTarget)
        aTarget->AssignSymbol(aSource);
}

// With an outline missing on either side nothing happens: a target without one stays without one,
// as none is created here.
void AssignOutline(const IOutlineStylePtr& aTarget, const IOutlineStylePtr& aSource)
{
    if (aTarget && aSource)
        aTarget->Assign(aSource);
}

} // namespace

// The style type is not copied, since it belongs to the concrete class of the target.
void TStyle::Assign(const IStylePtr& aSource)
{
    if (!aSource)
        return;
    fColour = aSource->GetColour();
    fPattern = aSource->GetPattern();
}

void TOutlineStyle::Assign(const IStylePtr& aSource)
{
    TStyle::Assign(aSource);
    // A source of another kind, such as a polygon, has given its colour and pattern by now, and
    // pen style and width keep their values. A null source stops here too, because casting a null
    // pointer gives null.
    const auto source = std::dynamic_pointer_cast<IOutlineStyle>(aSource);
    if (!source)
        return;
    fPenStyle = source->GetPenStyle();
    fWidth = source->GetWidth();
    fWidthUnits = source->GetWidthUnits();
}

TPolygonStyle::TPolygonStyle(IOutlineStylePtr aOutline, IQvSymbolPtr aSymbol)
    : TStyle(stPolygon)
    , fSymbol(std::move(aSymbol))
    , fOutline(std::move(aOutline))
{}

// The fill type is not stored but worked out on each call, image before symbol before pattern. An
// image counts only together with a path: with an image set, an empty path and no symbol the
// answer is pftPattern.
TPolygonFillType TPolygonStyle::GetFillType() const
{
    if (fImage && !fImagePath.isEmpty())
        return pftImage;
    if (!fSymbol || fSymbol->IsEmpty())
        return pftPattern;
    return pftSymbol;
}

void TPolygonStyle::Assign(const IStylePtr& aSource)
{
    TStyle::Assign(aSource);
    const auto source = std::dynamic_pointer_cast<IPolygonStyle>(aSource);
    if (!source)
        return;
    fShowInLegend = source->GetShowInLegend();
    // The source's current fill decides which fields move. Symbol size, gap and rotation, for
    // instance, change only when the source is filled with a symbol.
    switch (source->GetFillType()) {
    case pftPattern:
        CopySymbol(fSymbol, source->GetSymbol());
        // GetFillType puts an image first, so it has to go for the copy to count as a pattern
        // fill. Only the pointer is dropped; the QImage is not deleted.
        fImage = nullptr;
        fImagePath.clear();
        break;
    case pftSymbol:
        if (source->GetSymbol() && fSymbol)
            fSymbol->Load(source->GetSymbol()->GetName());
        fSymbolSize = source->GetSymbolSize();
        fSymbolSizeUnits = source->GetSymbolSizeUnits();
        fSymbolGap = source->GetSymbolGap();
        fSymbolRotation = source->GetSymbolRotation();
        break;
    case pftImage:
        // The picture is written into the QImage this style already points to, so others holding
        // that pointer see the new picture as well.
        if (source->GetImage() && fImage)
            *fImage = *source->GetImage();
        fImagePath = source->GetImagePath();
        break;
    }
    AssignOutline(fOutline, source->GetOutline());
}

TLineStyle::TLineStyle(IOutlineStylePtr aOutline, IQvSymbolPtr aSymbol)
    : TStyle(stLine)
    , fSymbol(std::move(aSymbol))
    , fOutline(std::move(aOutline))
{}

void TLineStyle::Assign(const IStylePtr& aSource)
{
    TStyle::Assign(aSource);
    const auto source = std::dynamic_pointer_cast<ILineStyle>(aSource);
    if (!source)
        return;
    fLineTypes = source->GetLineTypes();
    fPenStyle = source->GetPenStyle();
    fWidth = source->GetWidth();
    fWidthUnits = source->GetWidthUnits();
    fShowInLegend = source->GetShowInLegend();
    CopySymbol(fSymbol, source->GetSymbol());
    fSymbolGap = source->GetSymbolGap();
    fSymbolRotation = source->GetSymbolRotation();
    AssignOutline(fOutline, source->GetOutline());
}

TPointStyle::TPointStyle(IOutlineStylePtr aOutline, IQvSymbolPtr aSymbol)
    : TStyle(stPoint)
    , fSymbol(std::move(aSymbol))
    , fOutline(std::move(aOutline))
{}

void TPointStyle::Assign(const IStylePtr& aSource)
{
    TStyle::Assign(aSource);
    const auto source = std::dynamic_pointer_cast<IPointStyle>(aSource);
    if (!source)
        return;
    fPointType = source->GetPointType();
    SetPattern(source->GetPattern());
    fSize = source->GetSize();
    fSizeUnits = source->GetSizeUnits();
    fShowInLegend = source->GetShowInLegend();
    CopySymbol(fSymbol, source->GetSymbol());
    AssignOutline(fOutline, source->GetOutline());
}

TLabelStyle::TLabelStyle(IOutlineStylePtr aOutline)
    : TStyle(stLabel)
    , fOutline(std::move(aOutline))
{}

// Fields keep the order in which they are added, and a repeated name is stored again. The result
// is true in every case.
bool TLabelStyle::AddLabelField(const QString& aName)
{
    fLabelFields.append(aName);
    return true;
}

void TLabelStyle::Assign(const IStylePtr& aSource)
{
    TStyle::Assign(aSource);
    const auto source = std::dynamic_pointer_cast<ILabelStyle>(aSource);
    if (!source)
        return;
    source->GetLabelFields(fLabelFields);
    fShowInLegend = source->GetShowInLegend();
    fAvoidOverlap = source->GetAvoidOverlap();
    fHideDuplicates = source->GetHideDuplicates();
    fLabelsVisible = source->GetLabelsVisible();
    fFontName = source->GetFontName();
    fFontSize = source->GetFontSize();
    fFontStyles = source->GetFontStyles();
    fFontColour = source->GetFontColour();
    fWidth = source->GetWidth();
    fHeight = source->GetHeight();
    fSizeUnits = source->GetSizeUnits();
    SetPattern(source->GetPattern());
    AssignOutline(fOutline, source->GetOutline());
}

// Expression and caption move together; a null source leaves both unchanged.
void TStyleRule::Assign(const IStyleRulePtr& aSource)
{
    if (!aSource)
        return;
    fExpression = aSource->GetExpression();
    fCaption = aSource->GetCaption();
}
