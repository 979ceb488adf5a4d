/*
 * Keeps the sections of a theme and the themes of a list in vectors and finds them by index, name,
 * id or identity. A section's place matters, as the first one is the default and its style type
 * decides what kind of sections are made when a theme is cleared or copied. TStyleCreator builds
 * those new sections, and Assign then fills them from the source. Reading or deleting by a bad
 * index throws EListError, while a failed search gives -1.
 */
#include "mapping/styles/Map.Themes.h"

#include "core/base/RtlExcept.h"
#include "mapping/styles/Map.Style.Creator.h"

#include <algorithm>

namespace {

// Valid indexes run from 0 to count - 1: with three entries 2 passes, while 3 and -1 throw.
void CheckListIndex(int aIndex, size_t aCount)
{
    if (aIndex < 0 || size_t(aIndex) >= aCount)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
}

} // namespace

TStyleSection::TStyleSection(IStyleRulePtr aRule)
    : fRule(std::move(aRule))
{}

// The id is not copied, so the target keeps its own. Rule, style and label style are copied only
// where both sections have one. Nothing is created here, so the target needs its styles set
// beforehand.
void TStyleSection::Assign(const IStyleSectionPtr& aSource)
{
    if (!aSource)
        return;
    if (fRule && aSource->GetRule())
        fRule->Assign(aSource->GetRule());
    fName = aSource->GetName();
    fCaption = aSource->GetCaption();
    fActive = aSource->GetActive();
    if (fStyle && aSource->GetStyle())
        fStyle->Assign(aSource->GetStyle());
    if (fLabelStyle && aSource->GetLabelStyle())
        fLabelStyle->Assign(aSource->GetLabelStyle());
}

void TTheme::CheckIndex(int aIndex) const
{
    CheckListIndex(aIndex, fStyleSections.size());
}

TStyleType TTheme::FirstStyleType(const ITheme& aTheme)
{
    if (aTheme.GetStyleSectionCount() == 0)
        return stUnknown;
    const IShapeStylePtr style = aTheme.GetStyleSection(0)->GetStyle();
    return style ? style->GetStyleType() : stUnknown;
}

IStyleSectionPtr TTheme::GetStyleSection(int aIndex) const
{
    CheckIndex(aIndex);
    return fStyleSections[size_t(aIndex)];
}

// Compares pointers, not content: a copy of a section with equal values is not found and gives -1.
int TTheme::IndexOfStyleSection(const IStyleSectionPtr& aSection) const
{
    const auto found = std::find(fStyleSections.begin(), fStyleSections.end(), aSection);
    return found == fStyleSections.end() ? -1 : int(found - fStyleSections.begin());
}

bool TTheme::AddStyleSection(const IStyleSectionPtr& aSection)
{
    // The name is read here, so the section must not be null and must already bear its final name.
    // "Crops" is refused when "CROPS" exists.
    if (StyleSectionExists(aSection->GetName()))
        return false;
    fStyleSections.push_back(aSection);
    // A size of 1 after the insertion means the theme was empty, so this section is the default
    // and is set up as such.
    if (fStyleSections.size() == 1)
        TStyleCreator::InitDefaultSection(aSection);
    return true;
}

bool TTheme::StyleSectionExists(const QString& aName) const
{
    return std::any_of(fStyleSections.begin(), fStyleSections.end(),
                       [&aName](const IStyleSectionPtr& section) {
                           return section->GetName().compare(aName, Qt::CaseInsensitive) == 0;
                       });
}

void TTheme::DeleteStyleSection(int aIndex)
{
    CheckIndex(aIndex);
    fStyleSections.erase(fStyleSections.begin() + aIndex);
}

// Unlike the methods that throw, this returns false for a bad index and changes nothing. A swap
// with index 0 changes which section is the default.
bool TTheme::ExchangeStyleSections(int aIndex1, int aIndex2)
{
    const int count = GetStyleSectionCount();
    if (aIndex1 < 0 || aIndex1 >= count || aIndex2 < 0 || aIndex2 >= count)
        return false;
    std::swap(fStyleSections[size_t(aIndex1)], fStyleSections[size_t(aIndex2)]);
    return true;
}

void TTheme::ClearStyleSections(bool aKeepDefault)
{
    if (fStyleSections.empty())
        return;
    // Read before the clearing, because the type comes from the first section.
    const TStyleType styleType = FirstStyleType(*this);
    fStyleSections.clear();
    if (!aKeepDefault)
        return;
    // The default kept is a new section of the same style type, not the old object. An already
    // empty theme returned earlier and gets none.
    const IStyleSectionPtr section = TStyleCreator::CreateStyleSection(*this, styleType, spGeneral);
    if (!section)
        return;
    fStyleSections.push_back(section);
    TStyleCreator::InitDefaultSection(section);
}

void TTheme::Assign(const IThemePtr& aSource)
{
    // Without the self check, clearing the sections below would empty the source as well.
    if (!aSource || aSource.get() == this)
        return;
    fName = aSource->GetName();
    fThemeType = aSource->GetThemeType();
    // The copy counts as the user's, whoever created the source. Id and version are not copied.
    fThemeCreator = tcUser;
    fStyleSections.clear();
    const int count = aSource->GetStyleSectionCount();
    if (count == 0)
        return;
    const TStyleType styleType = FirstStyleType(*aSource);
    for (int i = 0; i < count; ++i) {
        const IStyleSectionPtr section =
            TStyleCreator::CreateStyleSection(*this, styleType, spGeneral);
        if (!section)
            continue;
        // Filled before it is added, because AddStyleSection checks the name that Assign brings. A
        // section whose name is already taken is left out.
        section->Assign(aSource->GetStyleSection(i));
        AddStyleSection(section);
    }
}

bool TTheme::IsDefaultStyleSection(const IStyleSectionPtr& aSection) const
{
    return !fStyleSections.empty() && fStyleSections.front() == aSection;
}

void TThemeList::CheckIndex(int aIndex) const
{
    CheckListIndex(aIndex, fThemes.size());
}

IThemePtr TThemeList::GetTheme(int aIndex) const
{
    CheckIndex(aIndex);
    return fThemes[size_t(aIndex)];
}

int TThemeList::Add(const IThemePtr& aTheme)
{
    fThemes.push_back(aTheme);
    return int(fThemes.size()) - 1;
}

void TThemeList::Delete(int aIndex)
{
    CheckIndex(aIndex);
    fThemes.erase(fThemes.begin() + aIndex);
}

void TThemeList::Sort()
{
    // Ignores case, and themes with equal names may end in either order. Indexes obtained earlier
    // may no longer point to the same theme.
    std::sort(fThemes.begin(), fThemes.end(), [](const IThemePtr& a, const IThemePtr& b) {
        return a->GetName().compare(b->GetName(), Qt::CaseInsensitive) < 0;
    });
}

int TThemeList::IndexOfName(const QString& aName) const
{
    for (size_t i = 0; i < fThemes.size(); ++i) {
        if (fThemes[i]->GetName().compare(aName, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int TThemeList::IndexOfId(int32_t aId) const
{
    for (size_t i = 0; i < fThemes.size(); ++i) {
        if (fThemes[i]->GetId() == aId)
            return int(i);
    }
    return -1;
}
