#pragma once

// The themes of a dataset, kept in its tables Theme, StyleSection, StyleLabel and one table of
// shape styles per kind (StylePolygon, StyleLine, StylePoint). Each kind has its own source,
// which the container holds under the kind's style type name.

#include "core/startup/QvDatabaseRegModule.h"
#include "mapping/styles/Map.Style.Interfaces.h"
#include "mapping/themes/Map.Exceptions.h"

#include <optional>

class IQvSessionLogger;
class TDbQuery;
class TMvDataBase;

QV_DECLARE_EXCEPTION(EThemeSave, EMappingException);

class TThemeDataSource : public IThemeDataSource
{
public:
    TThemeDataSource(TMainDatabaseFactory aDbFactory, std::shared_ptr<IQvSessionLogger> aLogger);

    void LoadThemes(IThemeList& aThemes) override;
    void LoadThemes(IThemeList& aThemes, const QList<int32_t>& aThemeIds) override;
    // A failed save stores nothing and leaves the theme's id, version and section ids as they
    // were, so that no later save takes the id of a theme stored meanwhile.
    bool SaveTheme(ITheme& aTheme, bool aIncThemeVersion) override;
    void DeleteTheme(int32_t aId) override;
    int32_t GetThemeId(const QString& aThemeName) override;

protected:
    // The statement that loads the themes, for the ids when given.
    virtual QString BuildLoadSql(const std::optional<QList<int32_t>>& aThemeIds) const = 0;
    // The shape style of the query's current row.
    virtual IShapeStylePtr ReadStyle(TDbQuery& aQuery) const = 0;
    virtual TStyleType GetStyleType() const = 0;
    virtual void InsertStyle(TMvDataBase& aDb, const IStyleSection& aSection) const = 0;

    // The load statement over the style table: its columns and its join to the sections.
    static QString LoadSql(const QString& aStyleColumns, const QString& aStyleJoin,
                           const std::optional<QList<int32_t>>& aThemeIds);

private:
    TMvDataBase& Database() const;
    void Load(IThemeList& aThemes, const std::optional<QList<int32_t>>& aThemeIds);
    void Log(const QString& aMessage) const;
    void DoSaveTheme(TMvDataBase& aDb, ITheme& aTheme, bool aIncThemeVersion) const;
    int32_t InsertStyleSection(TMvDataBase& aDb, int32_t aThemeId, IStyleSection& aSection) const;

    TMainDatabaseFactory fDbFactory;
    std::shared_ptr<IQvSessionLogger> fLogger;
};

class TPolygonThemeDataSource : public TThemeDataSource
{
public:
    using TThemeDataSource::TThemeDataSource;

protected:
    QString BuildLoadSql(const std::optional<QList<int32_t>>& aThemeIds) const override;
    IShapeStylePtr ReadStyle(TDbQuery& aQuery) const override;
    TStyleType GetStyleType() const override { return stPolygon; }
    void InsertStyle(TMvDataBase& aDb, const IStyleSection& aSection) const override;
};

class TLineThemeDataSource : public TThemeDataSource
{
public:
    using TThemeDataSource::TThemeDataSource;

protected:
    QString BuildLoadSql(const std::optional<QList<int32_t>>& aThemeIds) const override;
    IShapeStylePtr ReadStyle(TDbQuery& aQuery) const override;
    TStyleType GetStyleType() const override { return stLine; }
    void InsertStyle(TMvDataBase& aDb, const IStyleSection& aSection) const override;
};

class TPointThemeDataSource : public TThemeDataSource
{
public:
    using TThemeDataSource::TThemeDataSource;

protected:
    QString BuildLoadSql(const std::optional<QList<int32_t>>& aThemeIds) const override;
    IShapeStylePtr ReadStyle(TDbQuery& aQuery) const override;
    TStyleType GetStyleType() const override { return stPoint; }
    void InsertStyle(TMvDataBase& aDb, const IStyleSection& aSection) const override;
};

// The information of every stored theme, and stored themes through the source of their kind.
class TMasterThemeDataSource : public IMasterThemeDataSource
{
public:
    explicit TMasterThemeDataSource(TMainDatabaseFactory aDbFactory);

    void LoadThemeInfos(TThemeInfoList& aThemeInfos) override;
    void LoadThemesByIds(TStyleType aStyleType, const QList<int32_t>& aThemeIds,
                         IThemeList& aThemes) override;

private:
    TMainDatabaseFactory fDbFactory;
};
