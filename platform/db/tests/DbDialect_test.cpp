/*
 * Pins the SQL and the stored values that TDbDialect makes for the embedded engine, SQLite, and
 * the remote one, PostgreSQL, with no server needed. Small definitions built with the Field and
 * Index helpers go to a dialect made for one server mode, and the exact text that comes back is
 * compared, so even a changed space in the DDL fails here. Values are checked in both directions:
 * ToStored on the way in, FromStored and ParseDateTime on the way out. The date reading test
 * switches the TZ variable of the whole process while it runs.
 */
#include "DbTestSupport.h"

namespace {

// The definition takes in an auto-increment, a required text, a date-time and an amount, with one
// unique index and one that allows duplicates. The validation test adds one bad entry at a time to
// it, so it must stay valid itself, and a changed name or order here also changes the expected
// DDL.
TDbTableDef SampleDef()
{
    TDbTableDef def;
    def.TableName = "Sample";
    def.Fields = {
        Field("ID", TDbFieldType::ftAutoInc), Field("Code", TDbFieldType::ftShortString, 8, true),
        Field("When", TDbFieldType::ftDateTime), Field("Amount", TDbFieldType::ftCurrency)};
    // The flags after a field's name are descending, then ignoring case: Code ascends under the
    // caseless collation and When comes out as DESC.
    def.Indices = {Index("Key1", TDbIndexDups::idNone, {{"Code", false, true}, {"When", true}}),
                   Index("Key2", TDbIndexDups::idAll, {{"Amount"}})};
    return def;
}

// The DDL each engine gets for a definition, pinned without a server. Its long statements are
// split across lines.
// NOLINTBEGIN(bugprone-suspicious-missing-comma)
TEST(DbDialect, TableDdlPerEngine)
{
    // SQLite takes two nulls in a unique index as different, so idNone gets a second index over
    // pairs of "is null" and "value or 0": two nulls collide, while a real 0 stays apart from null
    // by the first half of its pair. The trigger numbers a row that came without an ID. It seeds
    // the counter with 0, lifts it to the table's greatest ID if that is higher, and adds 1: a
    // counter at 4 and a greatest ID of 9 give 10.
    EXPECT_EQ(TDbDialect(TDbServerMode::smEmbedded).CreateTableSql(SampleDef()),
              (QStringList{"CREATE TABLE \"Sample\" (\"__rowid\" INTEGER PRIMARY KEY "
                           "AUTOINCREMENT, \"ID\" INTEGER, \"Code\" "
                           "TEXT NOT NULL, \"When\" TEXT, \"Amount\" REAL)",
                           "CREATE TRIGGER \"Sample$ai$ID\" AFTER INSERT ON \"Sample\" FOR EACH "
                           "ROW WHEN NEW.\"ID\" IS NULL "
                           "BEGIN INSERT OR IGNORE INTO __qv_autoinc(tbl, fld, seq) VALUES "
                           "('sample', 'id', 0); UPDATE "
                           "__qv_autoinc SET seq = max(seq, ifnull((SELECT max(\"ID\") FROM "
                           "\"Sample\"), 0)) + 1 WHERE tbl = "
                           "'sample' AND fld = 'id'; UPDATE \"Sample\" SET \"ID\" = (SELECT seq "
                           "FROM __qv_autoinc WHERE tbl = "
                           "'sample' AND fld = 'id') WHERE \"__rowid\" = NEW.\"__rowid\"; END",
                           "CREATE INDEX \"Sample$Key1\" ON \"Sample\" (\"Code\" COLLATE QVNOCASE "
                           "ASC, \"When\" DESC)",
                           "CREATE UNIQUE INDEX \"Sample$Key1$unique\" ON \"Sample\" ((\"Code\" IS "
                           "NULL), ifnull(\"Code\", 0) "
                           "COLLATE QVNOCASE, (\"When\" IS NULL), ifnull(\"When\", 0))",
                           "CREATE INDEX \"Sample$Key2\" ON \"Sample\" (\"Amount\" ASC)"}));
    // PostgreSQL sorts nulls above all values by default, SQLite below them, so NULLS FIRST on
    // ascending fields and NULLS LAST on descending ones keep the row order alike on both engines.
    // NULLS NOT DISTINCT lets one index do the work of SQLite's two. The index with duplicates
    // ends in __rowid, which gives rows of equal Amount a fixed order; SQLite's index entries end
    // in the row id by themselves.
    EXPECT_EQ(
        TDbDialect(TDbServerMode::smRemote).CreateTableSql(SampleDef()),
        (QStringList{"CREATE TABLE \"Sample\" (\"__rowid\" BIGSERIAL PRIMARY KEY, \"ID\" INTEGER, "
                     "\"Code\" VARCHAR(8) "
                     "COLLATE \"C\" NOT NULL, \"When\" TIMESTAMP(3), \"Amount\" DOUBLE PRECISION)",
                     "CREATE SEQUENCE \"Sample$seq$ID\" OWNED BY \"Sample\".\"ID\"",
                     "CREATE TRIGGER \"Sample$ai$ID\" BEFORE INSERT ON \"Sample\" FOR EACH ROW "
                     "EXECUTE FUNCTION "
                     "__qv_autoinc('ID', '\"Sample$seq$ID\"')",
                     "CREATE UNIQUE INDEX \"Sample$Key1\" ON \"Sample\" ((lower(\"Code\" COLLATE "
                     "\"und-x-icu\") COLLATE "
                     "\"C\") ASC NULLS FIRST, \"When\" DESC NULLS LAST) NULLS NOT DISTINCT",
                     "CREATE INDEX \"Sample$Key2\" ON \"Sample\" (\"Amount\" ASC NULLS FIRST, "
                     "\"__rowid\" ASC NULLS "
                     "FIRST)"}));
}

// NOLINTEND(bugprone-suspicious-missing-comma)
TEST(DbDialect, DefaultsTheEngineCanApply)
{
    TDbFieldDef flag = Field("Flag", TDbFieldType::ftBoolean);
    flag.Default = {TDbDefaultKind::dkConstant, true};
    TDbFieldDef blank = Field("Blank", TDbFieldType::ftShortString, 5);
    // A single space is a value of its own: it has to reach the DDL as ' ' and not be trimmed
    // away.
    blank.Default = {TDbDefaultKind::dkConstant, QStringLiteral(" ")};
    TDbFieldDef midnight = Field("At", TDbFieldType::ftDateTime);
    // A time without a date lies on day zero, 1899-12-30, so midnight is expected as that day at
    // 00:00:00.000.
    midnight.Default = {TDbDefaultKind::dkConstant, QStringLiteral("12:00:00 AM")};
    TDbFieldDef later = Field("Later", TDbFieldType::ftInt32);
    // The last flag keeps this default out of the DDL: DefaultSql gives an empty text although 3
    // is a plain constant.
    later.Default = {TDbDefaultKind::dkConstant, 3, false, false, true};
    const TDbDialect sqlite(TDbServerMode::smEmbedded);
    const TDbDialect pg(TDbServerMode::smRemote);
    // The literal has to suit the column type: SQLite keeps booleans in an INTEGER column, while
    // PostgreSQL refuses an integer as the default of a BOOLEAN one.
    EXPECT_EQ(sqlite.DefaultSql(flag), "1");
    EXPECT_EQ(pg.DefaultSql(flag), "TRUE");
    EXPECT_EQ(sqlite.DefaultSql(blank), "' '");
    EXPECT_EQ(sqlite.DefaultSql(midnight), "'1899-12-30T00:00:00.000'");
    EXPECT_EQ(pg.DefaultSql(later), ""); // applied by the cursors only
}

// Every field type of the dictionary has a type on both engines.
TEST(DbDialect, EveryFieldTypeMapsOnBothEngines)
{
    // PostgreSQL has no unsigned integers, so an unsigned type takes the next wider signed one
    // where needed: 65535 does not fit SMALLINT, so ftWord16 becomes INTEGER, while a byte's 255
    // still fits. Units sets the length of texts and is capped for ftShortString: 40 gives
    // VARCHAR(40), 320 gives VARCHAR(255). A GUID takes 38 characters whatever its Units, 36 and
    // the two braces.
    const struct
    {
        TDbFieldType Type;
        int Units;
        const char* Embedded;
        const char* Remote;
    } cases[] = {
        {TDbFieldType::ftBoolean, 0, "INTEGER", "BOOLEAN"},
        {TDbFieldType::ftWideChar, 0, "TEXT", "VARCHAR(1) COLLATE \"C\""},
        {TDbFieldType::ftByte, 3, "INTEGER", "SMALLINT"},
        {TDbFieldType::ftInt8, 3, "INTEGER", "SMALLINT"},
        {TDbFieldType::ftWord16, 5, "INTEGER", "INTEGER"},
        {TDbFieldType::ftInt16, 5, "INTEGER", "SMALLINT"},
        {TDbFieldType::ftWord32, 10, "INTEGER", "BIGINT"},
        {TDbFieldType::ftInt32, 10, "INTEGER", "INTEGER"},
        {TDbFieldType::ftInt64, 20, "INTEGER", "BIGINT"},
        {TDbFieldType::ftAutoInc, 10, "INTEGER", "INTEGER"},
        {TDbFieldType::ftDouble, 0, "REAL", "DOUBLE PRECISION"},
        {TDbFieldType::ftCurrency, 0, "REAL", "DOUBLE PRECISION"},
        {TDbFieldType::ftBCD, 0, "REAL", "DOUBLE PRECISION"},
        {TDbFieldType::ftDate, 0, "TEXT", "DATE"},
        {TDbFieldType::ftDateTime, 0, "TEXT", "TIMESTAMP(3)"},
        {TDbFieldType::ftShortString, 320, "TEXT", "VARCHAR(255) COLLATE \"C\""},
        {TDbFieldType::ftNullString, 40, "TEXT", "VARCHAR(40) COLLATE \"C\""},
        {TDbFieldType::ftWideString, 100, "TEXT", "VARCHAR(100) COLLATE \"C\""},
        {TDbFieldType::ftGuid, 0, "TEXT", "VARCHAR(38) COLLATE \"C\""},
        {TDbFieldType::ftBlob, 0, "BLOB", "BYTEA"},
        {TDbFieldType::ftBlobMemo, 0, "TEXT", "TEXT COLLATE \"C\""},
        {TDbFieldType::ftBlobWideMemo, 0, "TEXT", "TEXT COLLATE \"C\""},
        {TDbFieldType::ftBlobGraphic, 0, "BLOB", "BYTEA"},
    };
    for (const auto& c : cases) {
        const TDbFieldDef f = Field("F", c.Type, c.Units);
        // The number printed on failure is the enum value of the field type, which tells the rows
        // of the table apart.
        EXPECT_EQ(TDbDialect(TDbServerMode::smEmbedded).SqlType(f), c.Embedded) << int(c.Type);
        EXPECT_EQ(TDbDialect(TDbServerMode::smRemote).SqlType(f), c.Remote) << int(c.Type);
    }
}

// ToStored brings a caller's value, typed or text, into the one form the engine keeps. What does
// not fit the field throws EDbError instead of being cut or wrapped.
TEST(DbDialect, StoredFormsOfValues)
{
    const TDbDialect sqlite(TDbServerMode::smEmbedded);
    // Each part is padded with zeros, 25 milliseconds to .025, so that comparing the texts of
    // four-digit years also compares the times.
    EXPECT_EQ(sqlite.ToStored(Field("D", TDbFieldType::ftDateTime),
                              QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7, 25))),
              "2024-02-29T13:05:07.025");
    EXPECT_EQ(sqlite.ToStored(Field("D", TDbFieldType::ftDateTime), "12:00:00 AM"),
              "1899-12-30T00:00:00.000");
    EXPECT_EQ(sqlite.ToStored(Field("D", TDbFieldType::ftDate), QDate(2024, 1, 2)), "2024-01-02");
    // The amount is rounded to four decimals, not cut: cutting would leave -2.0001.
    EXPECT_EQ(sqlite.ToStored(Field("C", TDbFieldType::ftCurrency), -2.00015).toDouble(), -2.0002);
    EXPECT_EQ(sqlite.ToStored(Field("B", TDbFieldType::ftBoolean), "True"), 1);
    // GUIDs are kept as text, so they need one spelling, with capitals and braces, for equal GUIDs
    // to compare equal.
    EXPECT_EQ(
        sqlite.ToStored(Field("G", TDbFieldType::ftGuid), "{6f9619ff-8b86-d011-b42d-00c04fc964ff}"),
        "{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
    EXPECT_THROW(sqlite.ToStored(Field("G", TDbFieldType::ftGuid), "not a guid"), EDbError);
    // A byte ends at 255, and 256 must not wrap round to 0.
    EXPECT_THROW(sqlite.ToStored(Field("B", TDbFieldType::ftByte), 256), EDbError);
    // Money keeps four decimals exactly below 1e11 either way; past four decimals in 64 bits
    // (about 9.22e14) it would even change its sign.
    for (const TDbFieldType type : {TDbFieldType::ftCurrency, TDbFieldType::ftBCD}) {
        const TDbFieldDef money = Field("M", type);
        EXPECT_EQ(sqlite.ToStored(money, -99999999999.9999).toDouble(), -99999999999.9999);
        // The limit itself is outside on both sides. 922337203685478 times 10000 is
        // 9223372036854780000, just past the greatest signed 64-bit number, 9223372036854775807,
        // so a scaled integer would overflow there.
        for (const double outside : {1e11, -1e11, 922337203685478.0, -922337203685478.0, 1e300})
            EXPECT_THROW(sqlite.ToStored(money, outside), EDbError) << outside;
    }
    // Four characters for a field of three: the text is refused, not shortened.
    EXPECT_THROW(sqlite.ToStored(Field("S", TDbFieldType::ftShortString, 3), "abcd"), EDbError);
    // Date-times are written directly in the locale's form, and beyond four-digit years by it.
    for (const QDateTime& value :
         {QDateTime(QDate(1, 1, 1), QTime(0, 0)),
          QDateTime(QDate(999, 12, 31), QTime(23, 59, 59, 999)),
          QDateTime(QDate(9999, 12, 31), QTime(1, 2, 3, 4)),
          QDateTime(QDate(10000, 1, 1), QTime(0, 0)), QDateTime(QDate(-5, 3, 1), QTime(12, 0))})
        EXPECT_EQ(TDbDialect::StoredDateTimeText(value),
                  value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")))
            << value.toString().toStdString();
    EXPECT_EQ(sqlite.FromStored(Field("D", TDbFieldType::ftDateTime), "2024-02-29T13:05:07.025"),
              QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7, 25)));
}

// The stored texts of dates read as the locale's ISO parser reads them, in a zone with daylight
// saving across its changes (a time in the spring gap, one in the autumn's repeated hour) and
// after the zone changed.
TEST(DbDialect, StoredDatesReadAsTheIsoParserReadsThem)
{
    const QByteArray zoneBefore = qgetenv("TZ");
    // The C library keeps the zone it has read, so tzset has to follow each change of TZ.
    auto inZone = [](const QByteArray& zone) {
        qputenv("TZ", zone);
        tzset();
    };
    // The parser's road: ISO text, then the forms with a space, then a date alone.
    auto isoParser = [](const QString& text) {
        // This is the answer that ParseDateTime is held to. A later form is tried only when the
        // earlier ones gave nothing valid, so the order decides which reading wins. A date alone
        // becomes the start of its day in the current zone.
        QDateTime result = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!result.isValid())
            result = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        if (!result.isValid())
            result = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!result.isValid() && QDate::fromString(text, Qt::ISODate).isValid())
            result = QDate::fromString(text, Qt::ISODate).startOfDay();
        return result;
    };
    const char* const texts[] = {
        "2024-02-29", "2024-02-29T13:45:30.005", "2024-02-29T13:45:30", "2024-02-29 13:45:30.005",
        "2024-02-29 13:45:30", "1899-12-30T00:00:00.000", "0001-01-01T00:00:00.000",
        "9999-12-31T23:59:59.999",
        // Auckland: the clocks go from 02:00 to 03:00 on 2024-09-29, from 03:00 back to 02:00
        // on 2024-04-07.
        "2024-09-29", "2024-09-29T02:30:00.000", "2024-09-29 02:30:00", "2024-09-29T03:00:00.000",
        "2024-04-07T02:30:00.000", "2024-04-07 02:30:00.000", "2024-04-07T03:00:00",
        // Not the stored forms: the parser's answer all the same.
        "2024-02-29T13:45", "2024-02-29T13:45:30.5", "2024-02-29T24:00:00", "2024-02-29T13:45:30Z",
        "2024-02-29T13:45:30+05:30", " 2024-02-29 ", "2024-02-30", "2024-02-29T25:00:00",
        "2024-2-29", "not a date", ""};
    const TDbDialect sqlite(TDbServerMode::smEmbedded);
    // Auckland comes first and last, so that anything remembered from UTC or New York would show
    // up as a wrong offset when the zone changes back.
    for (const QByteArray& zone :
         {QByteArray("Pacific/Auckland"), QByteArray("UTC"), QByteArray("America/New_York"),
          QByteArray("Pacific/Auckland")}) {
        inZone(zone);
        // The second pass reads the same texts again in an unchanged zone, where a remembered
        // result must equal a fresh one.
        for (int pass = 0; pass < 2; ++pass)
            for (const char* text : texts) {
                SCOPED_TRACE(zone.toStdString() + " " + text);
                const QString stored = QString::fromLatin1(text);
                // Only the reference gets the trimmed text. ParseDateTime gets it raw, so "
                // 2024-02-29 " pins that outer spaces are ignored.
                const QDateTime expected = isoParser(stored.trimmed());
                const QDateTime read = TDbDialect::ParseDateTime(stored);
                // Both must agree on validity before the parts are compared; for a text that
                // neither reads, the check ends here.
                ASSERT_EQ(read.isValid(), expected.isValid());
                if (!expected.isValid())
                    continue;
                EXPECT_EQ(read.toString(Qt::ISODateWithMs), expected.toString(Qt::ISODateWithMs));
                // The local time alone does not settle the instant: 02:30 on 2024-04-07 happens
                // twice in Auckland, at +13:00 and then at +12:00. The offset and the milliseconds
                // show which of the two was chosen.
                EXPECT_EQ(read.offsetFromUtc(), expected.offsetFromUtc());
                EXPECT_EQ(read.timeSpec(), expected.timeSpec());
                EXPECT_EQ(read.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
                // The field type picks the part of the stored text: the date, the time of day or
                // both.
                EXPECT_EQ(sqlite.FromStored(Field("D", TDbFieldType::ftDate), stored).toDate(),
                          expected.date());
                EXPECT_EQ(sqlite.FromStored(Field("T", TDbFieldType::ftTime), stored).toTime(),
                          expected.time());
                EXPECT_EQ(sqlite.FromStored(Field("W", TDbFieldType::ftDateTime), stored)
                              .toDateTime()
                              .toMSecsSinceEpoch(),
                          expected.toMSecsSinceEpoch());
            }
        // Dates and times of day that the driver gives as values read as before, too.
        EXPECT_EQ(TDbDialect::ParseDateTime(QDate(2024, 9, 29)).toMSecsSinceEpoch(),
                  QDate(2024, 9, 29).startOfDay().toMSecsSinceEpoch());
        // A time of day gets day zero as its date, so 13:05 reads as 1899-12-30 13:05.
        EXPECT_EQ(TDbDialect::ParseDateTime(QTime(13, 5)).toMSecsSinceEpoch(),
                  QDateTime(QDate(1899, 12, 30), QTime(13, 5)).toMSecsSinceEpoch());
    }
    inZone(zoneBefore);
}

TEST(DbDialect, DefinitionsAreValidated)
{
    // Each case starts again from a valid definition and adds one bad entry, so the throw can only
    // come from that entry.
    TDbTableDef def = SampleDef();
    // "Code" is already there: field names that differ only in case are duplicates, and so are
    // index names, as with KEY1 below.
    def.Fields << Field("code", TDbFieldType::ftInt32);
    EXPECT_THROW(def.Validate(), EDbError);
    def = SampleDef();
    def.Indices << Index("KEY1", TDbIndexDups::idAll, {{"ID"}});
    EXPECT_THROW(def.Validate(), EDbError);
    def = SampleDef();
    def.Indices << Index("Key3", TDbIndexDups::idAll, {{"Nope"}});
    EXPECT_THROW(def.Validate(), EDbError);
    // The definition has to survive the way to JSON and back unchanged, with its index flags and
    // field lengths.
    EXPECT_EQ(TDbTableDef::FromJson(SampleDef().ToJson()), SampleDef());
}

} // namespace

namespace {

// What SQLite is given for the typed date literals of statements written for both engines.
TEST(DbDialect, TypedDateLiteralsBecomeStoredTextsForSqliteOnly)
{
    const TDbDialect sqlite(TDbServerMode::smEmbedded);
    // A time of 00:00:00 shrinks to the date alone, but with .000 written out it stays a full
    // date-time. Literals inside texts, quoted names and comments are left alone, as is a longer
    // word that ends in TIMESTAMP. A literal whose date cannot be read passes through unchanged
    // and does not throw.
    const struct
    {
        const char* Sql;
        const char* Sqlite;
    } cases[] = {
        {"x = TIMESTAMP'2023-07-01 14:05:09.250'", "x = '2023-07-01T14:05:09.250' COLLATE QVDATE"},
        {"x = TIMESTAMP'2023-07-01 14:05:09'", "x = '2023-07-01T14:05:09.000' COLLATE QVDATE"},
        {"x = TIMESTAMP'2023-07-01 00:00:00'", "x = '2023-07-01' COLLATE QVDATE"},
        {"x = TIMESTAMP'2023-07-01 00:00:00.000'", "x = '2023-07-01T00:00:00.000' COLLATE QVDATE"},
        {"x = timestamp  '2023-07-01 23:59:59'", "x = '2023-07-01T23:59:59.000' COLLATE QVDATE"},
        {"x = DATE'2023-07-01'", "x = '2023-07-01' COLLATE QVDATE"},
        {"x = 'TIMESTAMP''2023-07-01 00:00:00'''", "x = 'TIMESTAMP''2023-07-01 00:00:00'''"},
        {"\"TIMESTAMP\" = '2023-07-01'", "\"TIMESTAMP\" = '2023-07-01'"},
        {"x = MYTIMESTAMP'2023-07-01'", "x = MYTIMESTAMP'2023-07-01'"},
        {"x = TIMESTAMP'not a date' -- TIMESTAMP'2023-07-01'",
         "x = TIMESTAMP'not a date' -- TIMESTAMP'2023-07-01'"},
        {"UPDATE t SET d = NULL", "UPDATE t SET d = NULL"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sqlite.EngineSql(QString::fromUtf8(c.Sql)), QString::fromUtf8(c.Sqlite)) << c.Sql;
        // PostgreSQL understands typed literals itself, so its statements must come back character
        // for character.
        EXPECT_EQ(TDbDialect(TDbServerMode::smRemote).EngineSql(QString::fromUtf8(c.Sql)),
                  QString::fromUtf8(c.Sql));
    }
}

// A semicolon ends a statement only outside quoted texts, quoted names, comments and dollar-quoted
// bodies. Of the nine in this script four do so, and the last of them ends an empty statement,
// which is dropped like the trailing blanks. A comment after a semicolon goes with the statement
// that follows it.
TEST(DbDialect, ScriptsSplitOutsideTextsCommentsAndBodies)
{
    const QString script = QStringLiteral(
        "CREATE TABLE \"a;b\" (x TEXT DEFAULT ';'); -- one; two\n"
        "CREATE FUNCTION f() RETURNS int LANGUAGE plpgsql AS $f$ BEGIN RETURN 1; END $f$;\n"
        "/* ; */ SELECT 2;;  ");
    EXPECT_EQ(TDbDialect(TDbServerMode::smRemote).SplitStatements(script),
              QStringList({"CREATE TABLE \"a;b\" (x TEXT DEFAULT ';')",
                           "-- one; two\nCREATE FUNCTION f() RETURNS int LANGUAGE plpgsql AS $f$ "
                           "BEGIN RETURN 1; END $f$",
                           "/* ; */ SELECT 2"}));
}

} // namespace
