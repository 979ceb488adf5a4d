/*
 * Declares the containers that tie styles to themes: a section joins a rule, a shape style and a
 * label style, a theme orders sections, and a theme list orders themes. They hold shared pointers,
 * so a section or theme fetched from them is the stored object and changes to it take effect in
 * place. Fill and name a section before adding it to a theme, as the name is checked at that
 * moment.
 */
#pragma once

// Themes, their style sections and lists of themes. A theme's first section is its default
// section; section names within a theme differ ignoring case.

#include "mapping/styles/Map.Style.Interfaces.h"

#include <vector>

// A new section has only its rule. Shape style and label style are null until set, so code that
// reads them must allow for null.
class TStyleSection : public IStyleSection
{
public:
    explicit TStyleSection(IStyleRulePtr aRule);
    int32_t GetId() const override { return fId; }
    void SetId(int32_t aValue) override { fId = aValue; }
    QString GetName() const override { return fName; }
    // Stores the name without comparing it with other sections; that comparison belongs to
    // TTheme::AddStyleSection.
    void SetName(const QString& aValue) override { fName = aValue; }
    QString GetCaption() const override { return fCaption; }
    void SetCaption(const QString& aValue) override { fCaption = aValue; }
    IStyleRulePtr GetRule() const override { return fRule; }
    void SetRule(IStyleRulePtr aValue) override { fRule = std::move(aValue); }
    IShapeStylePtr GetStyle() const override { return fStyle; }
    void SetStyle(IShapeStylePtr aValue) override { fStyle = std::move(aValue); }
    ILabelStylePtr GetLabelStyle() const override { return fLabelStyle; }
    void SetLabelStyle(ILabelStylePtr aValue) override { fLabelStyle = std::move(aValue); }
    bool GetActive() const override { return fActive; }
    void SetActive(bool aValue) override { fActive = aValue; }
    void Assign(const IStyleSectionPtr& aSource) override;

private:
    int32_t fId = 0;
    QString fName;
    QString fCaption;
    IStyleRulePtr fRule;
    IShapeStylePtr fStyle;
    ILabelStylePtr fLabelStyle;
    // Sections start active, and Assign takes over the source's setting.
    bool fActive = true;
};

// A new theme has no sections, so it has no default section either until the first one is added.
class TTheme : public ITheme
{
public:
    int32_t GetId() const override { return fId; }
    void SetId(int32_t aValue) override { fId = aValue; }
    QString GetName() const override { return fName; }
    void SetName(const QString& aValue) override { fName = aValue; }
    TThemeType GetThemeType() const override { return fThemeType; }
    void SetThemeType(TThemeType aValue) override { fThemeType = aValue; }
    TThemeCreator GetThemeCreator() const override { return fThemeCreator; }
    void SetThemeCreator(TThemeCreator aValue) override { fThemeCreator = aValue; }
    int32_t GetVersion() const override { return fVersion; }
    void SetVersion(int32_t aValue) override { fVersion = aValue; }
    // Gives the same value as GetVersion, but is not part of the overridden interface and needs a
    // TTheme to call it.
    int32_t Version() const { return fVersion; }
    IStyleSectionPtr GetStyleSection(int aIndex) const override;
    int GetStyleSectionCount() const override { return int(fStyleSections.size()); }
    int IndexOfStyleSection(const IStyleSectionPtr& aSection) const override;
    bool AddStyleSection(const IStyleSectionPtr& aSection) override;
    bool StyleSectionExists(const QString& aName) const override;
    void DeleteStyleSection(int aIndex) override;
    bool ExchangeStyleSections(int aIndex1, int aIndex2) override;
    void ClearStyleSections(bool aKeepDefault) override;
    void Assign(const IThemePtr& aSource) override;
    // Goes by position and identity: true only for the very object at index 0, and false for an
    // empty theme.
    bool IsDefaultStyleSection(const IStyleSectionPtr& aSection) const override;

private:
    void CheckIndex(int aIndex) const;
    // The style type of the first section's style; stUnknown without one.
    static TStyleType FirstStyleType(const ITheme& aTheme);

    int32_t fId = 0;
    TThemeType fThemeType = ttUnknown;
    TThemeCreator fThemeCreator = tcUser;
    int32_t fVersion = 0;
    QString fName;
    // The order carries meaning, since the front entry is the default. Deleting or exchanging
    // entries can therefore give the theme another default.
    std::vector<IStyleSectionPtr> fStyleSections;
};

// Adding checks neither name nor id, so the list can hold duplicates, and both searches return the
// first match.
class TThemeList : public IThemeList
{
public:
    IThemePtr GetTheme(int aIndex) const override;
    int GetCount() const override { return int(fThemes.size()); }
    int Add(const IThemePtr& aTheme) override;
    void Delete(int aIndex) override;
    void Clear() override { fThemes.clear(); }
    void Sort() override;
    int IndexOfName(const QString& aName) const override;
    int IndexOfId(int32_t aId) const override;

private:
    void CheckIndex(int aIndex) const;
    std::vector<IThemePtr> fThemes;
};
