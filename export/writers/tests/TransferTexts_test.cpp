// Texts that could break a transfer file's records (line breaks, the delimiter, quotes, tabs,
// letters outside the code page) in every place a writer takes a text from: narrations,
// references, comments and names; and package codes that hold them, in every type.

#include "export/writers/tests/LedgerRows.h"
#include "platform/db/DbQuery.h"

namespace {

struct TLayout
{
    TExportType Type;
    const char* FileName;
    // 0 for the fixed-width file.
    char Delimiter;
    // Fields may stand between double quotes, an inner quote doubled.
    bool Quoted;
    // The package codes are free text.
    bool FreeCodes;
};

const TLayout Layouts[] = {{etSol651, "SOL_651.TFR", ',', false, false},
                           {etSol64a, "SOL_64.TFR", ',', false, false},
                           {etSol6, "SOL_6.TFR", 0, false, false},
                           {etXlon, "XLON1.TFR", ',', true, false},
                           {etXlon2, "XLON2.TFR", ',', true, false},
                           {etCeeData, "CDS.TFR", '~', false, false},
                           {etGenericCsv, "Generic.CSV", ',', true, true},
                           {etVena, "Vena.CSV", ',', false, true},
                           {etHandiSoft, "HL1.TFR", ',', true, false},
                           {etHandiSoft2, "HL2.TFR", ',', true, false},
                           {etAPS, "APS.TFR", ',', false, false},
                           {etComparto, "COMPARTO.TFR", ',', false, false},
                           {etApsGeneric, "APSGEN.TFR", ',', false, false},
                           {etMYOBOffice, "MYOB.TFR", ',', true, false},
                           {etMYOBCSV, "MYOB_AE.CSV", ',', false, true}};

const QStringList Payloads = {QStringLiteral("\r"), QStringLiteral("\n"),   QStringLiteral("\r\n"),
                              QStringLiteral(","),  QStringLiteral("~"),    QStringLiteral("\""),
                              QStringLiteral("\t"), QString::fromUtf8("ā"), QString::fromUtf8("🐄")};

// The records of a written file: its lines without their CR LF (the last may have none).
QList<QByteArray> Records(const QString& aPath)
{
    QList<QByteArray> records;
    const QByteArray bytes = QvTest::ReadFile(aPath);
    for (qsizetype start = 0; start < bytes.size();) {
        qsizetype end = bytes.indexOf("\r\n", start);
        if (end < 0)
            end = bytes.size();
        records << bytes.mid(start, end - start);
        start = end + 2;
    }
    return records;
}

// A delimited record's number of fields; negative when a quote is left open.
int FieldCount(const QByteArray& aRecord, char aDelimiter, bool aQuoted)
{
    int count = 1;
    bool inQuotes = false;
    for (qsizetype i = 0; i < aRecord.size(); ++i) {
        const char c = aRecord.at(i);
        if (aQuoted && c == '"') {
            if (inQuotes && i + 1 < aRecord.size() && aRecord.at(i + 1) == '"')
                ++i;
            else
                inQuotes = !inQuotes;
        } else if (c == aDelimiter && !inQuotes) {
            ++count;
        }
    }
    return inQuotes ? -count : count;
}

// What the test compares of a file: per record its field count, or its width when fixed.
QList<int> Shape(const QString& aPath, const TLayout& aLayout)
{
    QList<int> shape;
    for (const QByteArray& record : Records(aPath)) {
        EXPECT_FALSE(record.contains('\r') || record.contains('\n'))
            << aLayout.FileName << ": " << record.toStdString();
        shape << (aLayout.Delimiter == 0 ? int(record.size())
                                         : FieldCount(record, aLayout.Delimiter, aLayout.Quoted));
    }
    return shape;
}

class TransferTextsTest : public SoundLedgerTest
{
protected:
    void Update(const QString& aSql, const QVariantList& aValues)
    {
        TDbQuery q(FDb.get());
        q.SetSQL(aSql);
        const QStringList names = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                   QStringLiteral("d")};
        for (int i = 0; i < aValues.size(); ++i)
            q.ParamByName(names[i]).Value = aValues[i];
        q.ExecSQL();
    }

    // The texts of transaction aNumber of the edge month, with aText at their middle.
    void SetTransactionTexts(int aNumber, const QString& aText)
    {
        // With its comment longer than the 60 characters of a fixed-width narration.
        Update(QStringLiteral("UPDATE \"Transact\" SET \"Description\" = :a, \"Reference\" = :b "
                              "WHERE \"Trans Num\" = :c"),
               {QStringLiteral("Fuel") + aText + QString::fromUtf8("bill from the Tūī garage"),
                QStringLiteral("R") + aText + QStringLiteral("7"), aNumber});
        Update(QStringLiteral("UPDATE \"Dissect\" SET \"Comment\" = :a WHERE \"Trans Num\" = :b"),
               {QStringLiteral("Diesel") + aText + QStringLiteral("ute and the tractor in June"),
                aNumber});
    }

    // The names of the bank, the enterprise and the sub-categories, with aText in them.
    void SetNames(const QString& aText, const QList<int>& aSubCategories)
    {
        Update(QStringLiteral("UPDATE \"Accounts\" SET \"Account Name\" = :a WHERE \"Account ID\" "
                              "= :b"),
               {QStringLiteral("Farm") + aText + QStringLiteral("Cheque"), F.Cheque});
        Update(QStringLiteral("UPDATE \"Enterpri\" SET \"Ent Name\" = :a WHERE \"Ent ID\" = :b"),
               {QStringLiteral("Beef") + aText + QStringLiteral("herd"), F.Beef});
        for (const int sub : aSubCategories)
            Update(QStringLiteral("UPDATE \"CategSub\" SET \"SubCategory Name\" = :a WHERE "
                                  "\"SubCategory ID\" = :b"),
                   {QStringLiteral("Fuel") + aText + QString::number(sub), sub});
    }

    // Runs the type over the edge month; codes of a free-code type hold aCodeText.
    QString RunEdgeMonth(const TLayout& aLayout, const QString& aCodeText,
                         const QList<int>& aSubCategories)
    {
        TExportInputs in = YearInputs(aLayout.Type, QString::fromLatin1(aLayout.FileName));
        in.SelectedPeriodList = {EdgeMonth()};
        if (aLayout.FreeCodes) {
            for (const int sub : aSubCategories)
                Map->UpDateItem(QStringLiteral("41") + aCodeText + QString::number(sub),
                                Map->FindIndexbyId(sub));
            in.AccountCodesList[0] =
                QStringLiteral("%1;10%2:Farm Cheque").arg(F.Cheque).arg(aCodeText);
        }
        try {
            Run(aLayout.Type, in);
        } catch (const EMvException& e) {
            ADD_FAILURE() << aLayout.FileName << ": " << e.Message().toStdString();
        }
        return in.OutputFileName;
    }
};

TEST_P(TransferTextsTest, EveryTypeKeepsItsRecordsAndTheirFieldsWhateverTheTexts)
{
    TLedgerRows rows(*FDb, F.GstControl);
    const int diesel = rows.SubCategory(301, 1, QStringLiteral("Diesel"), QStringLiteral("5500"));
    const int fees = rows.SubCategory(302, 1, QStringLiteral("Fees"), QStringLiteral("5510"));
    const int grazing = rows.SubCategory(303, 0, QStringLiteral("Grazing"), QStringLiteral("4300"));
    const QList<int> subs = {diesel, fees, grazing};
    // One transaction per payload: GST in full and in part, an exempt line, a receipt.
    QList<int> numbers;
    for (int i = 0; i < Payloads.size(); ++i) {
        const bool receipt = i % 3 == 2;
        numbers << rows.Transaction(
            F.Cheque, 10 + i, receipt ? 11 : 1, QString(), QString(),
            receipt
                ? QList<TEdgeLine>{{grazing, 230, QString(), F.Beef, TEdgeGst{3, 15, 100, 30.0}}}
                : QList<TEdgeLine>{
                      {diesel, 115, QString(), F.Beef, TEdgeGst{3, 15, 100, -15.0}},
                      {fees, 40, QString(), 0, TEdgeGst{3, 15, i % 2 ? 50.0 : 100, -5.2}},
                      {fees, 12.5, QString(), F.Beef, TEdgeGst{1, 0, 100, 0.0}}});
    }

    const auto setTexts = [&](bool aPayloads) {
        for (int i = 0; i < numbers.size(); ++i)
            SetTransactionTexts(numbers[i], aPayloads ? Payloads[i] : QStringLiteral("x"));
        SetNames(aPayloads ? Payloads.join(QString()) : QStringLiteral("x"), subs);
    };
    for (const TLayout& layout : Layouts) {
        SCOPED_TRACE(layout.FileName);
        setTexts(false);
        const QList<int> plain = Shape(RunEdgeMonth(layout, QStringLiteral("x"), subs), layout);
        setTexts(true);
        const QString path = RunEdgeMonth(layout, QStringLiteral("x"), subs);
        const QList<int> payloads = Shape(path, layout);
        EXPECT_GT(plain.size(), Payloads.size());
        EXPECT_EQ(payloads, plain);
        EXPECT_TRUE(std::all_of(plain.cbegin(), plain.cend(), [](int n) { return n > 0; }));
        if (layout.Delimiter == 0) {
            // The fixed-width lines after the header.
            EXPECT_EQ(plain.mid(1), QList<int>(plain.size() - 1, 127));
        }
        // "ā" has its nearest letter in windows-1252; the cow has none.
        const QByteArray bytes = QvTest::ReadFile(path);
        EXPECT_TRUE(bytes.contains("Fuelabill")) << layout.FileName;
        EXPECT_TRUE(bytes.contains("Fuel?bill")) << layout.FileName;
    }
}

TEST_P(TransferTextsTest, ALineWhoseCodeOrReferenceTheLayoutCannotCarryGoesToTheErrorFile)
{
    TLedgerRows rows(*FDb, F.GstControl);
    const int diesel = rows.SubCategory(301, 1, QStringLiteral("Diesel"), QStringLiteral("5500"));
    const int fees = rows.SubCategory(302, 1, QStringLiteral("Fees"), QStringLiteral("5510"));
    rows.Transaction(F.Cheque, 10, 1, QStringLiteral("1234567"), QStringLiteral("Long cheque"),
                     {{diesel, 115, QStringLiteral("Ute"), 0, TEdgeGst{3, 15, 100, -15.0}}});
    rows.Transaction(F.Cheque, 11, 1, QStringLiteral("123"), QStringLiteral("Fees"),
                     {{fees, 40, QStringLiteral("Bank"), 0, TEdgeGst{3, 15, 100, -5.2}}});

    // MYOB Accountants Office writes its codes unquoted: the fees line, its GST line and its
    // contra line stay, each with its 18 fields.
    const TLayout& myob = Layouts[etMYOBOffice];
    for (const QString& code :
         {QStringLiteral("55,00"), QStringLiteral("55\"00"), QStringLiteral("55\r\n00")}) {
        SCOPED_TRACE(code.toStdString());
        TExportInputs in = YearInputs(etMYOBOffice, QStringLiteral("MYOB.TFR"));
        in.SelectedPeriodList = {EdgeMonth()};
        Map->UpDateItem(code, Map->FindIndexbyId(diesel));
        Run(etMYOBOffice, in);
        EXPECT_EQ(Shape(in.OutputFileName, myob), QList<int>({18, 18, 18}));
        EXPECT_EQ(QvTest::ReadFile(ErrorFileName(in.OutputFileName))
                      .count("holds a character the transfer file cannot carry; line not "
                             "transferred\r\n"),
                  1);
    }

    // MAS 3 cannot cut a reference to its six columns: the fees line and the two contra lines of
    // the bank stay, 127 characters each.
    TExportInputs in = YearInputs(etSol6, QStringLiteral("SOL_6.TFR"));
    in.SelectedPeriodList = {EdgeMonth()};
    Run(etSol6, in);
    EXPECT_EQ(Shape(in.OutputFileName, Layouts[etSol6]).mid(1), QList<int>({127, 127, 127}));
    EXPECT_TRUE(QvTest::ReadFile(ErrorFileName(in.OutputFileName))
                    .startsWith("\"1234567\" does not fit its column in \"Long cheque - Ute\"; "
                                "line not transferred\r\n"));
}

// A code holding a character that its type's layout cannot carry as it stands (a delimiter that
// nothing quotes, a quote a comma-separated reader takes as one, a line break) sends its line to
// the error file; a code the layout carries is written whole and keeps every record's fields.
TEST_P(TransferTextsTest, ACodeTheLayoutCannotCarrySendsItsLineToTheErrorFileInEveryType)
{
    TLedgerRows rows(*FDb, F.GstControl);
    const int diesel = rows.SubCategory(301, 1, QStringLiteral("Diesel"), QStringLiteral("5500"));
    const int fees = rows.SubCategory(302, 1, QStringLiteral("Fees"), QStringLiteral("5510"));
    rows.Transaction(F.Cheque, 10, 1, QStringLiteral("123"), QStringLiteral("Fuel"),
                     {{diesel, 115, QStringLiteral("Ute"), F.Beef, TEdgeGst{3, 15, 100, -15.0}},
                      {fees, 40, QStringLiteral("Bank"), 0, TEdgeGst{3, 15, 100, -5.2}}});
    rows.Transaction(F.Cheque, 11, 1, QStringLiteral("124"), QStringLiteral("Fees"),
                     {{fees, 12.5, QStringLiteral("Bank"), F.Beef, TEdgeGst{3, 15, 100, -1.63}}});
    const auto run = [&](const TLayout& aLayout, const QString& aCode) {
        TExportInputs in = YearInputs(aLayout.Type, QString::fromLatin1(aLayout.FileName));
        in.SelectedPeriodList = {EdgeMonth()};
        Map->UpDateItem(aCode, Map->FindIndexbyId(diesel));
        Run(aLayout.Type, in);
        return in.OutputFileName;
    };
    const QByteArray refused =
        "holds a character the transfer file cannot carry; line not transferred\r\n";
    for (const TLayout& layout : Layouts) {
        SCOPED_TRACE(layout.FileName);
        const QList<int> plain = Shape(run(layout, QStringLiteral("5500")), layout);
        ASSERT_GT(plain.size(), 2);
        for (const QString& breaker :
             {QStringLiteral(","), QStringLiteral("\""), QStringLiteral("\r\n")}) {
            SCOPED_TRACE(breaker.toStdString());
            const QString code = QStringLiteral("55") + breaker + QStringLiteral("00");
            const QString path = run(layout, code);
            const QList<int> shape = Shape(path, layout);
            const QByteArray written = QvTest::ReadFile(path);
            const QByteArray errors = QvTest::ReadFile(ErrorFileName(path));
            // Between quotes an inner quote is doubled; fixed columns take any character.
            const bool quotes = layout.Quoted && layout.Type != etMYOBOffice &&
                                layout.Type != etHandiSoft && layout.Type != etHandiSoft2;
            const bool carried =
                breaker != "\r\n" &&
                (layout.Delimiter == 0 || quotes ||
                 (layout.Type == etCeeData && breaker.at(0) != QLatin1Char(layout.Delimiter)));
            if (carried) {
                EXPECT_EQ(shape, plain);
                EXPECT_FALSE(errors.contains(refused)) << errors.toStdString();
                QString inFile = code;
                if (quotes)
                    inFile.replace("\"", "\"\"");
                EXPECT_TRUE(written.contains(inFile.toLatin1())) << written.toStdString();
            } else {
                EXPECT_TRUE(errors.contains(refused)) << errors.toStdString();
                EXPECT_FALSE(written.contains("55" + breaker.toLatin1()));
                EXPECT_LT(shape.size(), plain.size());
                // What is left are records of the kinds a plain run writes, field for field.
                for (const int fields : shape)
                    EXPECT_TRUE(plain.contains(fields)) << fields;
            }
        }
    }
}

QV_ON_EACH_ENGINE(TransferTextsTest);

} // namespace
