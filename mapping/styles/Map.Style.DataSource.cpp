/*
 * Reads and writes map themes in the dataset's tables. The base class holds the shared work, and
 * the polygon, line and point sources supply the style table's columns, the reading of a style and
 * its insertion. A load runs one joined query and groups its rows into themes, while a save
 * deletes the theme's row and inserts theme, labels, sections and styles again inside one
 * transaction. Ids made by the database are written back to the objects during a save and restored
 * when it fails. TMasterThemeDataSource lists themes of all kinds and hands loading by id to the
 * source of the wanted kind.
 */
#include "mapping/styles/Map.Style.DataSource.h"

#include "database/access/MvNexusDB.h"
#include "datasets/Qv.Session.Services.h"
#include "mapping/styles/Map.Style.Creator.h"
#include "mapping/styles/Map.Style.ThemeInfo.h"
#include "mapping/styles/Map.Style.Utils.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTable.h"
#include "platform/db/DbTransaction.h"
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"

#include <vector>

namespace {

// The statements, named after what they do.
const QString LoadThemesSql = QStringLiteral(
    "SELECT t.\"Id\" AS \"ThemeId\", t.\"Name\" AS \"ThemeName\", t.\"ThemeType\", "
    "t.\"ThemeCreator\", t.\"Version\", t.\"StyleType\", ss.\"Id\" AS \"StyleSectionId\", "
    "ss.\"Name\" AS \"StyleSectionName\", ss.\"Caption\" AS \"StyleSectionCaption\", "
    "ss.\"RuleExpression\", ss.\"RuleCaption\", sl.\"Id\" AS \"StyleLabelId\", "
    "sl.\"Colour\" AS \"LabelColour\", sl.\"Pattern\" AS \"LabelPattern\", "
    "sl.\"Width\" AS \"LabelWidth\", sl.\"Height\" AS \"LabelHeight\", "
    "sl.\"SizeUnits\" AS \"LabelSizeUnits\", sl.\"ShowInLegend\" AS \"LabelShowInLegend\", "
    "sl.\"OutlineColour\" AS \"LabelOutlineColour\", "
    "sl.\"OutlinePattern\" AS \"LabelOutlinePattern\", "
    "sl.\"OutlinePenStyle\" AS \"LabelOutlinePenStyle\", "
    "sl.\"OutlineWidth\" AS \"LabelOutlineWidth\", sl.\"FontName\", sl.\"FontColour\", "
    "sl.\"FontSize\", sl.\"Bold\", sl.\"Italic\", sl.\"Underline\", sl.\"Strikeout\", "
    "sl.\"Value\", sl.\"AvoidOverlap\", sl.\"HideDuplicates\", sl.\"LabelsVisible\", %1 "
    "FROM \"Theme\" t INNER JOIN \"StyleSection\" ss ON ss.\"ThemeId\" = t.\"Id\" "
    "INNER JOIN \"StyleLabel\" sl ON sl.\"Id\" = ss.\"LabelStyleId\" %2 %3 "
    "ORDER BY t.\"Id\", ss.\"Id\"");
const QString DeleteThemeSql = QStringLiteral("DELETE FROM \"Theme\" WHERE \"Id\" = :Id");
// Both sides are upper-cased, so a name is found whatever its letter case.
const QString GetThemIdSql =
    QStringLiteral("SELECT \"Id\" FROM \"Theme\" WHERE UPPER(\"Name\") = UPPER(:Name)");

// The columns of a style table under their own names, its id under the kind's name.
QString StyleColumns(const QString& aAlias, const QString& aIdName, const QStringList& aColumns)
{
    // The joined tables all have an "Id" column, so this one needs an alias. The other columns can
    // keep their names because the shared part of the query gives the label's overlapping ones a
    // "Label" prefix.
    QStringList columns{QStringLiteral("%1.\"Id\" AS \"%2\"").arg(aAlias, aIdName)};
    for (const QString& column : aColumns)
        columns << QStringLiteral("%1.\"%2\"").arg(aAlias, column);
    return columns.join(QStringLiteral(", "));
}

// ReadOutline expects exactly these names when its prefix is empty. A column added here has to be
// added there and in WriteOutline as well.
const QStringList OutlineColumns{QStringLiteral("OutlineColour"), QStringLiteral("OutlinePattern"),
                                 QStringLiteral("OutlinePenStyle"), QStringLiteral("OutlineWidth")};

// Reads the current row of a load; a column without a value reads as 0, empty or false.
class TRow
{
public:
    // Holds just a reference, so one row object follows the cursor through the whole result. The
    // query must outlive it.
    explicit TRow(TDbQuery& aQuery)
        : fQuery(aQuery)
    {}
    int32_t Int(const QString& aName) const { return fQuery.FieldByName(aName).AsInteger(); }
    TColor Colour(const QString& aName) const { return TColor(Int(aName)); }
    double Float(const QString& aName) const { return fQuery.FieldByName(aName).AsFloat(); }
    bool Bool(const QString& aName) const { return fQuery.FieldByName(aName).AsBoolean(); }
    QString Text(const QString& aName) const { return fQuery.FieldByName(aName).AsString(); }
    // The stored number is cast as it stands. Enumerators saved this way must therefore keep their
    // numeric values, or existing themes change their look.
    template <class TEnum> TEnum Ordinal(const QString& aName) const { return TEnum(Int(aName)); }

    // One reader serves shapes and labels: the prefix "Label" reads "LabelOutlineColour" and an
    // empty one reads "OutlineColour".
    void ReadOutline(IOutlineStyle& aOutline, const QString& aPrefix) const
    {
        aOutline.SetColour(Colour(aPrefix + QLatin1StringView("OutlineColour")));
        aOutline.SetPenStyle(Ordinal<TPenStyle>(aPrefix + QLatin1StringView("OutlinePenStyle")));
        aOutline.SetPattern(Ordinal<TBrushStyle>(aPrefix + QLatin1StringView("OutlinePattern")));
        aOutline.SetWidth(Float(aPrefix + QLatin1StringView("OutlineWidth")));
    }
    void ReadSymbol(IQvSymbol& aSymbol) const
    {
        const QString name = Text(QStringLiteral("SymbolName"));
        // Without a stored name the symbol stays as the newly created style had it.
        if (!name.isEmpty())
            aSymbol.Load(name);
    }

private:
    TDbQuery& fQuery;
};

// Writes the names without a prefix, because label and shape tables use the same outline columns.
// The "Label" prefix exists only in the load query's aliases.
void WriteOutline(TDbTable& aTable, const IOutlineStyle& aOutline)
{
    aTable.SetFieldValue(QStringLiteral("OutlineColour"), int32_t(aOutline.GetColour()));
    aTable.SetFieldValue(QStringLiteral("OutlinePattern"), int32_t(aOutline.GetPattern()));
    aTable.SetFieldValue(QStringLiteral("OutlinePenStyle"), int(aOutline.GetPenStyle()));
    aTable.SetFieldValue(QStringLiteral("OutlineWidth"), aOutline.GetWidth());
}

// The style's symbol name when it has a symbol that is not empty.
QString SymbolName(const IQvSymbolPtr& aSymbol)
{
    return TStyleUtils::IsSymbolAssigned(aSymbol) ? aSymbol->GetName() : QString();
}

// Inserts one row through a table cursor, which reads back the id the engine gave it.
int32_t InsertRow(TMvDataBase& aDb, const QString& aTable,
                  const std::function<void(TDbTable&)>& aFill)
{
    TDbTable table(&aDb);
    table.SetTableName(aTable);
    table.Open();
    table.Append();
    // The fields are filled within the change that posts the row, and the id is read afterwards.
    // If the value can't be read as a number, toInt gives 0, which callers treat as a failed
    // insert.
    table.PostChange([&] { aFill(table); });
    return table.FieldValue(QStringLiteral("Id")).toInt();
}

// What a save changes on the objects, to put back when it fails.
class TSavedIds
{
public:
    // Must be built before the save touches the theme. Section ids are kept by position, so the
    // order of the sections may not change before Restore.
    explicit TSavedIds(const ITheme& aTheme)
        : fId(aTheme.GetId())
        , fVersion(aTheme.GetVersion())
    {
        for (int i = 0; i < aTheme.GetStyleSectionCount(); ++i)
            fSectionIds.push_back(aTheme.GetStyleSection(i)->GetId());
    }
    void Restore(ITheme& aTheme) const
    {
        aTheme.SetId(fId);
        aTheme.SetVersion(fVersion);
        // Both counts limit the loop, so a section without a recorded id is skipped.
        for (int i = 0; i < aTheme.GetStyleSectionCount() && size_t(i) < fSectionIds.size(); ++i)
            aTheme.GetStyleSection(i)->SetId(fSectionIds[size_t(i)]);
    }

private:
    int32_t fId;
    int32_t fVersion;
    std::vector<int32_t> fSectionIds;
};

ILabelStylePtr ReadLabelStyle(const TRow& aRow)
{
    // Starting from a default style means that whatever the row doesn't carry, such as the unit of
    // the outline's width, keeps its default.
    ILabelStylePtr style = TStyleCreator::CreateLabelStyle(spGeneral);
    style->SetFontName(aRow.Text("FontName"));
    style->SetFontSize(aRow.Float("FontSize"));
    style->SetSizeUnits(aRow.Ordinal<TStyleUnitName>("LabelSizeUnits"));
    style->SetFontColour(aRow.Colour("FontColour"));
    // Each flag column sets one bit: bold 1, italic 2, underline 4, strikeout 8. Bold and
    // underlined text gives 1 | 4 = 5. InsertLabel tests the same bits, so the two must stay in
    // step.
    style->SetFontStyles(TFontStyles((aRow.Bool("Bold") ? 1 : 0) | (aRow.Bool("Italic") ? 2 : 0) |
                                     (aRow.Bool("Underline") ? 4 : 0) |
                                     (aRow.Bool("Strikeout") ? 8 : 0)));
    QStringList fields;
    TStyleViewUtils::ParseLabelValue(aRow.Text("Value"), fields);
    // The default style comes with a "TEXT" field, which would otherwise stay in front of the
    // stored ones.
    style->ClearLabelFields();
    for (const QString& field : fields)
        style->AddLabelField(field);
    style->SetColour(aRow.Colour("LabelColour"));
    style->SetPattern(aRow.Ordinal<TBrushStyle>("LabelPattern"));
    style->SetWidth(aRow.Float("LabelWidth"));
    style->SetHeight(aRow.Float("LabelHeight"));
    style->SetLabelsVisible(aRow.Bool("LabelsVisible"));
    style->SetShowInLegend(aRow.Bool("LabelShowInLegend"));
    style->SetAvoidOverlap(aRow.Bool("AvoidOverlap"));
    style->SetHideDuplicates(aRow.Bool("HideDuplicates"));
    aRow.ReadOutline(*style->GetOutline(), QStringLiteral("Label"));
    return style;
}

int32_t InsertLabel(TMvDataBase& aDb, const ILabelStyle& aStyle)
{
    // Returns the new label's id, which the section row needs for its link to the label.
    return InsertRow(aDb, QStringLiteral("StyleLabel"), [&aStyle](TDbTable& t) {
        const TFontStyles fontStyles = aStyle.GetFontStyles();
        t.SetFieldValue(QStringLiteral("Colour"), int32_t(aStyle.GetColour()));
        t.SetFieldValue(QStringLiteral("Pattern"), int(aStyle.GetPattern()));
        t.SetFieldValue(QStringLiteral("FontName"), aStyle.GetFontName());
        t.SetFieldValue(QStringLiteral("FontColour"), int32_t(aStyle.GetFontColour()));
        t.SetFieldValue(QStringLiteral("FontSize"), aStyle.GetFontSize());
        t.SetFieldValue(QStringLiteral("Bold"), (fontStyles & 1) != 0);
        t.SetFieldValue(QStringLiteral("Italic"), (fontStyles & 2) != 0);
        t.SetFieldValue(QStringLiteral("Underline"), (fontStyles & 4) != 0);
        t.SetFieldValue(QStringLiteral("Strikeout"), (fontStyles & 8) != 0);
        // The label fields share one text column. ReadLabelStyle takes them apart again with
        // ParseLabelValue, so the two formats have to match.
        t.SetFieldValue(QStringLiteral("Value"), TStyleViewUtils::SerialiseLabelFields(aStyle));
        t.SetFieldValue(QStringLiteral("Width"), aStyle.GetWidth());
        t.SetFieldValue(QStringLiteral("Height"), aStyle.GetHeight());
        t.SetFieldValue(QStringLiteral("SizeUnits"), int(aStyle.GetSizeUnits()));
        t.SetFieldValue(QStringLiteral("LabelsVisible"), aStyle.GetLabelsVisible());
        t.SetFieldValue(QStringLiteral("ShowInLegend"), aStyle.GetShowInLegend());
        t.SetFieldValue(QStringLiteral("AvoidOverlap"), aStyle.GetAvoidOverlap());
        t.SetFieldValue(QStringLiteral("HideDuplicates"), aStyle.GetHideDuplicates());
        WriteOutline(t, *aStyle.GetOutline());
    });
}

// Every style row starts with its section and the colour and pattern of any style.
void WriteStyleBase(TDbTable& aTable, const IStyleSection& aSection)
{
    // The section must already have its database id and a style that is not null, because both are
    // used here without a check.
    const IShapeStylePtr style = aSection.GetStyle();
    aTable.SetFieldValue(QStringLiteral("StyleSectionId"), aSection.GetId());
    aTable.SetFieldValue(QStringLiteral("Colour"), int32_t(style->GetColour()));
    aTable.SetFieldValue(QStringLiteral("Pattern"), int(style->GetPattern()));
}

TMvDataBase& ThemeDatabase(const TMainDatabaseFactory& aDbFactory)
{
    // Turns a missing database into an exception, so callers can work with a reference and need no
    // null test.
    TMvDataBase* db = aDbFactory();
    if (!db)
        throw EMappingException(QStringLiteral("No dataset is open for the themes"));
    return *db;
}

} // namespace

TThemeDataSource::TThemeDataSource(TMainDatabaseFactory aDbFactory,
                                   std::shared_ptr<IQvSessionLogger> aLogger)
    : fDbFactory(std::move(aDbFactory))
    , fLogger(std::move(aLogger))
{}

TMvDataBase& TThemeDataSource::Database() const
{
    // The factory is asked on each call and the result isn't kept, so an operation works on the
    // dataset that is open at that moment.
    return ThemeDatabase(fDbFactory);
}

void TThemeDataSource::Log(const QString& aMessage) const
{
    // The logger is optional, and without one messages are dropped.
    if (fLogger)
        fLogger->Log(aMessage);
}

// An absent id list means all themes, whereas an empty one means none. The two must not be
// confused, as an empty selection would then load everything.
QString TThemeDataSource::LoadSql(const QString& aStyleColumns, const QString& aStyleJoin,
                                  const std::optional<QList<int32_t>>& aThemeIds)
{
    QString filter;
    if (aThemeIds && aThemeIds->isEmpty()) {
        // An empty IN () is not valid SQL, so a condition that matches no row is used. Ids below 1
        // are refused when saving, so -1 belongs to no theme saved here.
        filter = QStringLiteral("WHERE t.\"Id\" = -1");
    } else if (aThemeIds) {
        QStringList ids;
        // The ids are integers and can be written into the statement as text: 3 and 8 give IN
        // (3,8).
        for (const int32_t id : *aThemeIds)
            ids << QString::number(id);
        filter = QStringLiteral("WHERE t.\"Id\" IN (%1)").arg(ids.join(u','));
    }
    // The three texts go in through one arg call, which fills all places in a single pass. Chained
    // calls would also replace a % marker inside an inserted text.
    return LoadThemesSql.arg(aStyleColumns, aStyleJoin, filter);
}

void TThemeDataSource::LoadThemes(IThemeList& aThemes)
{
    Load(aThemes, std::nullopt);
}

void TThemeDataSource::LoadThemes(IThemeList& aThemes, const QList<int32_t>& aThemeIds)
{
    Load(aThemes, aThemeIds);
}

void TThemeDataSource::Load(IThemeList& aThemes, const std::optional<QList<int32_t>>& aThemeIds)
{
    // Themes are appended to aThemes, and what the list already holds stays. The query's inner
    // joins return a theme only if it has a section with a label and a style in this source's
    // table, so the polygon source leaves out themes made of lines or points.
    TDbQuery query(&Database());
    query.SetSQL(BuildLoadSql(aThemeIds));
    query.Open();
    const TRow row(query);
    // No stored id is -1, so the first row always starts a theme.
    int32_t lastId = -1;
    IThemePtr theme;
    for (query.First(); !query.Eof(); query.Next()) {
        // One row is one section, and the query's order by theme id keeps a theme's rows together.
        // With theme ids 4, 4, 7 the first row creates theme 4, the second adds a section, and the
        // third hands over theme 4 and starts 7. Without that order a theme would be split into
        // several objects.
        if (row.Int("ThemeId") != lastId) {
            if (theme)
                aThemes.Add(theme);
            const auto type = row.Ordinal<TThemeType>("ThemeType");
            // A stored type of ttUnknown is read as a user theme.
            theme = TStyleCreator::CreateTheme(row.Text("ThemeName"),
                                               type == ttUnknown ? ttUserTheme : type);
            theme->SetId(row.Int("ThemeId"));
            theme->SetThemeCreator(row.Ordinal<TThemeCreator>("ThemeCreator"));
            theme->SetVersion(row.Int("Version"));
            lastId = theme->GetId();
        }
        // Taken from the container and not from CreateStyleSection, since name, caption and styles
        // all come from the row.
        const IStyleSectionPtr section = ServiceLocator().GetService<IStyleSection>();
        section->SetId(row.Int("StyleSectionId"));
        section->SetName(row.Text("StyleSectionName"));
        section->SetCaption(row.Text("StyleSectionCaption"));
        section->GetRule()->SetExpression(row.Text("RuleExpression"));
        section->GetRule()->SetCaption(row.Text("RuleCaption"));
        section->SetLabelStyle(ReadLabelStyle(row));
        section->SetStyle(ReadStyle(query));
        theme->AddStyleSection(section);
    }
    // The last theme has no following row to hand it over. After an empty result there is nothing
    // to add.
    if (theme)
        aThemes.Add(theme);
}

bool TThemeDataSource::SaveTheme(ITheme& aTheme, bool aIncThemeVersion)
{
    TMvDataBase& db = Database();
    // Recorded outside the try block and before the first change, so the handler has the original
    // ids and version.
    const TSavedIds before(aTheme);
    try {
        // The transaction covers the deletion as well as the inserts. An exception leaves the
        // block before Commit, so the old theme isn't lost to a half-finished save.
        TDbTransaction transaction(db);
        DoSaveTheme(db, aTheme, aIncThemeVersion);
        transaction.Commit();
    } catch (const std::exception& e) {
        Log(QStringLiteral("SaveTheme: %1 error saving theme %2: %3")
                .arg(IocDetail::TypeName(typeid(e)), aTheme.GetName(),
                     QString::fromUtf8(e.what())));
        // Without this the objects would keep ids and a version that never reached the database,
        // and the next save would build on them.
        before.Restore(aTheme);
        throw;
    }
    // Failure is reported by exception, so a normal return always gives true.
    return true;
}

// Must run inside the caller's transaction, because between the deletion and the last insert the
// stored theme is incomplete.
void TThemeDataSource::DoSaveTheme(TMvDataBase& aDb, ITheme& aTheme, bool aIncThemeVersion) const
{
    TDbQuery remove(&aDb);
    remove.SetSQL(DeleteThemeSql);
    // For a theme not yet saved, whose id is 0 or less, this matches no row.
    remove.SetParam(QStringLiteral("Id"), aTheme.GetId());
    remove.ExecSQL();
    // Raised before the insert, so the row and the object carry the same version.
    if (aIncThemeVersion)
        aTheme.SetVersion(aTheme.GetVersion() + 1);
    const int32_t keptId = aTheme.GetId();
    const int32_t id = InsertRow(aDb, QStringLiteral("Theme"), [&](TDbTable& t) {
        // A theme saved before gets its old id again, so ids held elsewhere still lead to it. A
        // new one leaves the column to the database: id 12 stays 12, while 0 becomes whatever the
        // engine gives out.
        if (keptId > 0)
            t.SetFieldValue(QStringLiteral("Id"), keptId);
        t.SetFieldValue(QStringLiteral("Name"), aTheme.GetName());
        t.SetFieldValue(QStringLiteral("ThemeType"), int(aTheme.GetThemeType()));
        t.SetFieldValue(QStringLiteral("ThemeCreator"), int(aTheme.GetThemeCreator()));
        // The kind comes from this source and not from the theme, so a theme has to be saved
        // through the source that fits its styles.
        t.SetFieldValue(QStringLiteral("StyleType"), int(GetStyleType()));
        t.SetFieldValue(QStringLiteral("Version"), aTheme.GetVersion());
    });
    if (keptId <= 0)
        aTheme.SetId(id);
    // Sections refer to the theme by this id, so it has to be usable before any of them is
    // written.
    if (aTheme.GetId() < 1) {
        const QString message = QStringLiteral("DoInsertTheme: Theme record could not be inserted");
        Log(message);
        throw EThemeSave(message);
    }
    for (int i = 0; i < aTheme.GetStyleSectionCount(); ++i) {
        // Throwing is what makes SaveTheme abandon the transaction. Stopping quietly would commit
        // a theme with some of its sections missing.
        if (InsertStyleSection(aDb, aTheme.GetId(), *aTheme.GetStyleSection(i)) < 1) {
            const QString message =
                QStringLiteral("DoInsertTheme: problem inserting style section for theme %1")
                    .arg(aTheme.GetName());
            Log(message);
            throw EThemeSave(message);
        }
    }
}

int32_t TThemeDataSource::InsertStyleSection(TMvDataBase& aDb, int32_t aThemeId,
                                             IStyleSection& aSection) const
{
    // The order follows the links: the section row needs the label's id, and the style row needs
    // the section's. The label style must not be null.
    const int32_t labelId = InsertLabel(aDb, *aSection.GetLabelStyle());
    // The new id goes into the section at once, because InsertStyle reads it from there through
    // WriteStyleBase.
    aSection.SetId(InsertRow(aDb, QStringLiteral("StyleSection"), [&](TDbTable& t) {
        t.SetFieldValue(QStringLiteral("Name"), aSection.GetName());
        t.SetFieldValue(QStringLiteral("Caption"), aSection.GetCaption());
        t.SetFieldValue(QStringLiteral("ThemeId"), aThemeId);
        t.SetFieldValue(QStringLiteral("LabelStyleId"), labelId);
        t.SetFieldValue(QStringLiteral("RuleExpression"), aSection.GetRule()->GetExpression());
        t.SetFieldValue(QStringLiteral("RuleCaption"), aSection.GetRule()->GetCaption());
    }));
    InsertStyle(aDb, aSection);
    return aSection.GetId();
}

void TThemeDataSource::DeleteTheme(int32_t aId)
{
    // An id that doesn't exist deletes nothing and raises no error here.
    TDbQuery remove(&Database());
    remove.SetSQL(DeleteThemeSql);
    remove.SetParam(QStringLiteral("Id"), aId);
    remove.ExecSQL();
}

int32_t TThemeDataSource::GetThemeId(const QString& aThemeName)
{
    TDbQuery query(&Database());
    query.SetSQL(GetThemIdSql);
    query.SetParam(QStringLiteral("Name"), aThemeName);
    query.Open();
    // Gives 0 for an unknown name, which SaveTheme in turn treats as a theme without an id. If
    // several themes share the name, the first row returned is taken.
    return query.Eof() ? 0 : query.FieldByName(QStringLiteral("Id")).AsInteger();
}

QString TPolygonThemeDataSource::BuildLoadSql(const std::optional<QList<int32_t>>& aThemeIds) const
{
    // The columns listed here, the fields read in ReadStyle and those written in InsertStyle
    // belong together. A new property has to be added in all three places.
    return LoadSql(
        StyleColumns(QStringLiteral("sp"), QStringLiteral("PolygonId"),
                     QStringList{QStringLiteral("StyleSectionId"), QStringLiteral("Colour"),
                                 QStringLiteral("Pattern"), QStringLiteral("SymbolName"),
                                 QStringLiteral("SymbolSize"), QStringLiteral("SymbolGap"),
                                 QStringLiteral("SizeUnits"), QStringLiteral("SymbolRotation"),
                                 QStringLiteral("ShowInLegend")} +
                         OutlineColumns),
        QStringLiteral("INNER JOIN \"StylePolygon\" sp ON sp.\"StyleSectionId\" = ss.\"Id\""),
        aThemeIds);
}

IShapeStylePtr TPolygonThemeDataSource::ReadStyle(TDbQuery& aQuery) const
{
    const TRow row(aQuery);
    // Created with its defaults and then overwritten from the row the query stands on, which the
    // caller moves. The cursor must not be advanced here.
    IPolygonStylePtr style = TStyleCreator::CreatePolygonStyle(spGeneral);
    style->SetColour(row.Colour("Colour"));
    style->SetPattern(row.Ordinal<TBrushStyle>("Pattern"));
    // The name alone is stored, so the symbol itself is loaded again each time a theme is read.
    row.ReadSymbol(*style->GetSymbol());
    style->SetSymbolSize(row.Float("SymbolSize"));
    style->SetSymbolSizeUnits(row.Ordinal<TStyleUnitName>("SizeUnits"));
    style->SetSymbolGap(row.Float("SymbolGap"));
    style->SetSymbolRotation(row.Float("SymbolRotation"));
    style->SetShowInLegend(row.Bool("ShowInLegend"));
    row.ReadOutline(*style->GetOutline(), QString());
    return style;
}

void TPolygonThemeDataSource::InsertStyle(TMvDataBase& aDb, const IStyleSection& aSection) const
{
    InsertRow(aDb, QStringLiteral("StylePolygon"), [&aSection](TDbTable& t) {
        WriteStyleBase(t, aSection);
        // The cast gives null when the section holds a style of another kind. The row is still
        // written, with the base values, an empty symbol name and zeros.
        const auto style = std::dynamic_pointer_cast<IPolygonStyle>(aSection.GetStyle());
        t.SetFieldValue(QStringLiteral("SymbolName"),
                        style ? SymbolName(style->GetSymbol()) : QString());
        t.SetFieldValue(QStringLiteral("SymbolSize"), style ? style->GetSymbolSize() : 0.0);
        t.SetFieldValue(QStringLiteral("SymbolGap"), style ? style->GetSymbolGap() : 0.0);
        t.SetFieldValue(QStringLiteral("SymbolRotation"), style ? style->GetSymbolRotation() : 0.0);
        t.SetFieldValue(QStringLiteral("ShowInLegend"), style && style->GetShowInLegend());
        // Unit and outline have no substitute value, so for a foreign style those columns are left
        // unset.
        if (!style)
            return;
        t.SetFieldValue(QStringLiteral("SizeUnits"), int(style->GetSymbolSizeUnits()));
        WriteOutline(t, *style->GetOutline());
    });
}

QString TLineThemeDataSource::BuildLoadSql(const std::optional<QList<int32_t>>& aThemeIds) const
{
    // The line style has a width with a unit of its own, and unlike the polygon's there is no
    // symbol size among its columns.
    return LoadSql(
        StyleColumns(QStringLiteral("sln"), QStringLiteral("LineId"),
                     QStringList{QStringLiteral("StyleSectionId"), QStringLiteral("Colour"),
                                 QStringLiteral("Pattern"), QStringLiteral("PenStyle"),
                                 QStringLiteral("Width"), QStringLiteral("WidthUnits"),
                                 QStringLiteral("SymbolName"), QStringLiteral("SymbolGap"),
                                 QStringLiteral("SymbolRotation"), QStringLiteral("ShowInLegend")} +
                         OutlineColumns),
        QStringLiteral("INNER JOIN \"StyleLine\" sln ON sln.\"StyleSectionId\" = ss.\"Id\""),
        aThemeIds);
}

IShapeStylePtr TLineThemeDataSource::ReadStyle(TDbQuery& aQuery) const
{
    // Label and line both have a pattern and a colour in this row. The plain names are the line's,
    // and the label's carry the prefix.
    const TRow row(aQuery);
    ILineStylePtr style = TStyleCreator::CreateLineStyle(spGeneral);
    style->SetColour(row.Colour("Colour"));
    style->SetPattern(row.Ordinal<TBrushStyle>("Pattern"));
    style->SetPenStyle(row.Ordinal<TPenStyle>("PenStyle"));
    style->SetWidth(row.Float("Width"));
    style->SetWidthUnits(row.Ordinal<TStyleUnitName>("WidthUnits"));
    row.ReadSymbol(*style->GetSymbol());
    style->SetSymbolGap(row.Float("SymbolGap"));
    style->SetSymbolRotation(row.Float("SymbolRotation"));
    style->SetShowInLegend(row.Bool("ShowInLegend"));
    row.ReadOutline(*style->GetOutline(), QString());
    return style;
}

void TLineThemeDataSource::InsertStyle(TMvDataBase& aDb, const IStyleSection& aSection) const
{
    InsertRow(aDb, QStringLiteral("StyleLine"), [&aSection](TDbTable& t) {
        WriteStyleBase(t, aSection);
        // As with polygons, a style of another kind leaves a row with neutral values instead of
        // none, so the section is still found by the inner join on load.
        const auto style = std::dynamic_pointer_cast<ILineStyle>(aSection.GetStyle());
        t.SetFieldValue(QStringLiteral("PenStyle"), style ? int(style->GetPenStyle()) : 0);
        t.SetFieldValue(QStringLiteral("Width"), style ? style->GetWidth() : 0.0);
        t.SetFieldValue(QStringLiteral("SymbolName"),
                        style ? SymbolName(style->GetSymbol()) : QString());
        t.SetFieldValue(QStringLiteral("SymbolGap"), style ? style->GetSymbolGap() : 0.0);
        t.SetFieldValue(QStringLiteral("SymbolRotation"), style ? style->GetSymbolRotation() : 0.0);
        t.SetFieldValue(QStringLiteral("ShowInLegend"), style && style->GetShowInLegend());
        // Stops before the unit and the outline, which can only be read from a real line style.
        if (!style)
            return;
        t.SetFieldValue(QStringLiteral("WidthUnits"), int(style->GetWidthUnits()));
        WriteOutline(t, *style->GetOutline());
    });
}

QString TPointThemeDataSource::BuildLoadSql(const std::optional<QList<int32_t>>& aThemeIds) const
{
    // "Size" and "SizeUnits" are the point's own. The label's unit comes as "LabelSizeUnits", so
    // ReadStyle can't pick up the wrong one.
    return LoadSql(
        StyleColumns(QStringLiteral("spt"), QStringLiteral("PointId"),
                     QStringList{QStringLiteral("StyleSectionId"), QStringLiteral("Colour"),
                                 QStringLiteral("Pattern"), QStringLiteral("Size"),
                                 QStringLiteral("SizeUnits"), QStringLiteral("PointType"),
                                 QStringLiteral("SymbolName"), QStringLiteral("ShowInLegend")} +
                         OutlineColumns),
        QStringLiteral("INNER JOIN \"StylePoint\" spt ON spt.\"StyleSectionId\" = ss.\"Id\""),
        aThemeIds);
}

IShapeStylePtr TPointThemeDataSource::ReadStyle(TDbQuery& aQuery) const
{
    const TRow row(aQuery);
    // The default point type and size are both replaced by stored values, so a loaded point keeps
    // nothing of the default square unless it was saved that way.
    IPointStylePtr style = TStyleCreator::CreatePointStyle(spGeneral);
    style->SetColour(row.Colour("Colour"));
    style->SetPattern(row.Ordinal<TBrushStyle>("Pattern"));
    style->SetSizeUnits(row.Ordinal<TStyleUnitName>("SizeUnits"));
    style->SetSize(row.Float("Size"));
    style->SetPointType(row.Ordinal<TPointType>("PointType"));
    row.ReadSymbol(*style->GetSymbol());
    style->SetShowInLegend(row.Bool("ShowInLegend"));
    row.ReadOutline(*style->GetOutline(), QString());
    return style;
}

void TPointThemeDataSource::InsertStyle(TMvDataBase& aDb, const IStyleSection& aSection) const
{
    InsertRow(aDb, QStringLiteral("StylePoint"), [&aSection](TDbTable& t) {
        WriteStyleBase(t, aSection);
        const auto style = std::dynamic_pointer_cast<IPointStyle>(aSection.GetStyle());
        // Worked out once up front, because the point type saved below depends on whether there is
        // a symbol.
        const QString symbol = style ? SymbolName(style->GetSymbol()) : QString();
        t.SetFieldValue(QStringLiteral("SymbolName"), symbol);
        t.SetFieldValue(QStringLiteral("ShowInLegend"), style && style->GetShowInLegend());
        if (!style)
            return;
        // A symbol point without a symbol would draw nothing.
        if (symbol.isEmpty() && style->GetPointType() == ptSymbol)
            style->SetPointType(ptSquare);
        // Size and type are read after the type may have been changed, so the row holds the
        // square. The change is made on the section's own style and so remains visible in the
        // theme after the save.
        t.SetFieldValue(QStringLiteral("Size"), style->GetSize());
        t.SetFieldValue(QStringLiteral("SizeUnits"), int(style->GetSizeUnits()));
        t.SetFieldValue(QStringLiteral("PointType"), int(style->GetPointType()));
        WriteOutline(t, *style->GetOutline());
    });
}

TMasterThemeDataSource::TMasterThemeDataSource(TMainDatabaseFactory aDbFactory)
    : fDbFactory(std::move(aDbFactory))
{}

void TMasterThemeDataSource::LoadThemeInfos(TThemeInfoList& aThemeInfos)
{
    // The list is replaced here, whereas the theme sources add to theirs.
    aThemeInfos.clear();
    TDbQuery query(&ThemeDatabase(fDbFactory));
    // Reads the theme table alone, without joins, so themes of each style type appear, including
    // those that have no sections.
    query.SetSQL(QStringLiteral("SELECT \"Id\", \"Name\", \"ThemeType\", \"Version\", "
                                "\"StyleType\" FROM \"Theme\" ORDER BY \"Id\""));
    query.Open();
    const TRow row(query);
    for (query.First(); !query.Eof(); query.Next()) {
        auto info = std::make_shared<TThemeInfo>();
        info->SetId(row.Int(QStringLiteral("Id")));
        info->SetName(row.Text(QStringLiteral("Name")));
        info->SetThemeType(row.Ordinal<TThemeType>(QStringLiteral("ThemeType")));
        info->SetVersion(row.Int(QStringLiteral("Version")));
        info->SetStyleType(row.Ordinal<TStyleType>(QStringLiteral("StyleType")));
        aThemeInfos.append(info);
    }
}

void TMasterThemeDataSource::LoadThemesByIds(TStyleType aStyleType, const QList<int32_t>& aThemeIds,
                                             IThemeList& aThemes)
{
    // The source is looked up under the style type's name, and ids of themes of another kind yield
    // nothing there. It uses its own database factory, not the one held here, and an empty id list
    // loads no theme.
    ServiceLocator()
        .GetService<IThemeDataSource>(TStyleUtils::GetStyleTypeName(aStyleType))
        ->LoadThemes(aThemes, aThemeIds);
}
