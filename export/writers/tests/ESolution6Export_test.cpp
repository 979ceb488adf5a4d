#include "export/writers/ESolution6Export.h"
#include "export/writers/tests/WriterTestSupport.h"

#include "accounting/PTransD.h"
#include "core/base/MvExcept.h"

#include <QHash>

namespace {

struct TGst
{
    int RateId = 0;
    double Claimable = 100;
    // The GST control dissection's amount; none writes the link without its control dissection.
    std::optional<double> Control;
};

struct TEdgeLine
{
    int SubCategory = 0;
    double Amount = 0;
    QString Comment;
    std::optional<TGst> Gst;
    int Ent = 0;
};

class Solution6Test : public WriterFixtureTest
{
protected:
    void SetUp() override
    {
        WriterFixtureTest::SetUp();
        if (IsSkipped())
            return;
        MakeLedgerSound();
    }

    // Two things the shared fixture does not do as a sound ledger does, put right here so that
    // the files show what a package is sent: a GST-linked line holds its amount with the GST
    // and its control dissection minus the claimable GST; and each GST-free line of a
    // GST-linked transaction links to a control dissection of nil. Each step is skipped where
    // the ledger already has it.
    void MakeLedgerSound()
    {
        TDbTable links(FDb.get());
        links.SetTableName(QStringLiteral("DissGST"));
        links.SetIndexName(QStringLiteral("Key1"));
        links.Open();
        TDbTable dissections(FDb.get());
        dissections.SetTableName(QStringLiteral("Dissect"));
        dissections.SetIndexName(QStringLiteral("Key1"));
        dissections.Open();
        const auto transactionKey = [&] {
            return QStringLiteral("%1|%2|%3")
                .arg(links.FieldValue(QStringLiteral("Account ID")).toString(),
                     links.FieldValue(QStringLiteral("Period")).toString(),
                     links.FieldValue(QStringLiteral("Trans Num")).toString());
        };
        const auto amountAt = [&](const QVariantList& aKey) -> std::optional<double> {
            if (!dissections.FindKey(aKey))
                return std::nullopt;
            return dissections.FieldValue(QStringLiteral("Amount")).toDouble();
        };
        const auto setAmount = [&](const QVariantList& aKey, double aAmount) {
            ASSERT_TRUE(dissections.FindKey(aKey));
            dissections.Edit();
            dissections.SetFieldValue(QStringLiteral("Amount"), aAmount);
            dissections.Post();
        };
        QHash<QString, int> gstTransNum;
        for (links.First(); !links.Eof(); links.Next()) {
            const int gstAccount = links.FieldValue(QStringLiteral("GST Account ID")).toInt();
            if (gstAccount == 0)
                continue;
            gstTransNum.insert(transactionKey(),
                               links.FieldValue(QStringLiteral("GST Trans Num")).toInt());
            const QVariantList source{links.FieldValue(QStringLiteral("Account ID")), 0,
                                      links.FieldValue(QStringLiteral("Period")),
                                      links.FieldValue(QStringLiteral("Trans Num")),
                                      links.FieldValue(QStringLiteral("Dissect Count"))};
            const QVariantList control{gstAccount, 0,
                                       links.FieldValue(QStringLiteral("GST Period")),
                                       links.FieldValue(QStringLiteral("GST Trans Num")),
                                       links.FieldValue(QStringLiteral("Dissect Count"))};
            const std::optional<double> gst = amountAt(control);
            const std::optional<double> net = amountAt(source);
            if (!gst || !net || *gst <= 0)
                continue;
            setAmount(source, *net + *gst);
            setAmount(control, -*gst);
        }
        for (links.First(); !links.Eof(); links.Next()) {
            if (links.FieldValue(QStringLiteral("GST Account ID")).toInt() != 0 ||
                !gstTransNum.contains(transactionKey()))
                continue;
            const int number = gstTransNum.value(transactionKey());
            const TDateTime period = DateField(links, QStringLiteral("Period"));
            const int count = links.FieldValue(QStringLiteral("Dissect Count")).toInt();
            links.Edit();
            links.SetFieldValue(QStringLiteral("GST Account ID"), F.GstControl);
            links.SetFieldValue(QStringLiteral("GST Period"), period.ToDateTime());
            links.SetFieldValue(QStringLiteral("GST Trans Num"), number);
            links.Post();
            AddDissection(F.GstControl, period, number, count, 0, 0, 0.0, QString());
        }
    }

    void AddDissection(int aAccount, TDateTime aPeriod, int aNumber, int aCount, int aCategory,
                       int aSubCategory, double aAmount, const QString& aComment, int aEnt = 0)
    {
        InsertRow(*FDb, QStringLiteral("Dissect"),
                  {{QStringLiteral("Account ID"), aAccount},
                   {QStringLiteral("SubAccount ID"), 0},
                   {QStringLiteral("Period"), aPeriod.ToDateTime()},
                   {QStringLiteral("Trans Num"), aNumber},
                   {QStringLiteral("Dissect Count"), aCount},
                   {QStringLiteral("Category ID"), aCategory},
                   {QStringLiteral("SubCategory ID"), aSubCategory},
                   {QStringLiteral("Ent ID"), aEnt},
                   {QStringLiteral("Amount"), aAmount},
                   {QStringLiteral("Comment"), aComment}});
    }

    int AddBank(int aCode, const QString& aName, const QString& aNumber)
    {
        return InsertRow(*FDb, QStringLiteral("Accounts"),
                         {{QStringLiteral("Account Code"), aCode},
                          {QStringLiteral("Account Type"), int(atBank)},
                          {QStringLiteral("Account Name"), aName},
                          {QStringLiteral("Account Number"), aNumber},
                          {QStringLiteral("Account Interval"), 1},
                          {QStringLiteral("GST Type"), 1}},
                         QStringLiteral("Account ID"))
            .toInt();
    }

    // A sub-category of its own category, mapped to the package code.
    int AddSubCategory(int aCode, TCategoryType aType, const QString& aPackageCode)
    {
        const int category = InsertRow(*FDb, QStringLiteral("Category"),
                                       {{QStringLiteral("Category Code"), aCode},
                                        {QStringLiteral("Category Type"), int(aType)}},
                                       QStringLiteral("Category ID"))
                                 .toInt();
        const int sub = InsertRow(*FDb, QStringLiteral("CategSub"),
                                  {{QStringLiteral("SubCategory Parent"), category},
                                   {QStringLiteral("SubCategory Code"), 1},
                                   {QStringLiteral("SubCategory Name"), aPackageCode}},
                                  QStringLiteral("SubCategory ID"))
                            .toInt();
        AddCategMapRow(*FDb, sub, aPackageCode);
        FCategoryOf.insert(sub, category);
        return sub;
    }

    // A transaction of the bank with its lines; GST lines link to a control dissection of the
    // GST account. Returns its number.
    int AddTransaction(int aBank, TDateTime aPeriod, TDateTime aDate, int aType,
                       const QString& aReference, const QString& aDescription, int aGstStatus,
                       const QList<TEdgeLine>& aLines)
    {
        const int number = ++FNumbers[QStringLiteral("%1|%2").arg(aBank).arg(double(aPeriod))];
        double total = 0;
        for (const TEdgeLine& line : aLines)
            total += line.Amount;
        AddTransact(aBank, aPeriod, aDate, aType, number, aReference, aDescription, total,
                    aGstStatus);
        int gstNumber = 0;
        for (int i = 0; i < aLines.size(); ++i) {
            const TEdgeLine& line = aLines[i];
            AddDissection(aBank, aPeriod, number, i + 1, FCategoryOf.value(line.SubCategory),
                          line.SubCategory, line.Amount, line.Comment, line.Ent);
            if (!line.Gst)
                continue;
            const bool linked = aGstStatus == 1;
            if (linked && gstNumber == 0) {
                gstNumber =
                    ++FNumbers[QStringLiteral("%1|%2").arg(F.GstControl).arg(double(aPeriod))] +
                    100;
                AddTransact(F.GstControl, aPeriod, aDate, aType, gstNumber, aReference,
                            QStringLiteral("GST"), 0, 0);
            }
            InsertRow(*FDb, QStringLiteral("DissGST"),
                      {{QStringLiteral("Account ID"), aBank},
                       {QStringLiteral("SubAccount ID"), 0},
                       {QStringLiteral("Period"), aPeriod.ToDateTime()},
                       {QStringLiteral("Trans Num"), number},
                       {QStringLiteral("Dissect Count"), i + 1},
                       {QStringLiteral("Rate"), 10.0},
                       {QStringLiteral("GST Claimable"), line.Gst->Claimable},
                       {QStringLiteral("GST Account ID"), linked ? F.GstControl : 0},
                       {QStringLiteral("GST Period"), aPeriod.ToDateTime()},
                       {QStringLiteral("GST Trans Num"), linked ? gstNumber : 0},
                       {QStringLiteral("GST Rate ID"), line.Gst->RateId}});
            if (linked && line.Gst->Control)
                AddDissection(F.GstControl, aPeriod, gstNumber, i + 1, 0, 0, *line.Gst->Control,
                              QString());
        }
        return number;
    }

    void AddTransact(int aAccount, TDateTime aPeriod, TDateTime aDate, int aType, int aNumber,
                     const QString& aReference, const QString& aDescription, double aAmount,
                     int aGstStatus)
    {
        InsertRow(*FDb, QStringLiteral("Transact"),
                  {{QStringLiteral("Account ID"), aAccount},
                   {QStringLiteral("SubAccount ID"), 0},
                   {QStringLiteral("Period"), aPeriod.ToDateTime()},
                   {QStringLiteral("Trans Num"), aNumber},
                   {QStringLiteral("Date"), aDate.ToDateTime()},
                   {QStringLiteral("Type"), aType},
                   {QStringLiteral("Reference"), aReference},
                   {QStringLiteral("Description"), aDescription},
                   {QStringLiteral("Amount"), aAmount},
                   {QStringLiteral("GST Status"), aGstStatus}});
    }

    // The inputs of the year restricted to the banks given ("<id>;<code>:<name>" lines).
    TExportInputs EdgeInputs(TExportType aType, const QString& aFileName, const QStringList& aBanks)
    {
        TExportInputs in = YearInputs(aType, aFileName);
        in.AccountCodesList = aBanks;
        return in;
    }

    static QStringList Lines(const QString& aPath)
    {
        return QString::fromLatin1(QvTest::ReadFile(aPath)).split(QStringLiteral("\r\n"));
    }

    static QString Today()
    {
        return TSol6ExportObject::FormattedDate(TDateTime::Today(), NzFormatSettings());
    }

    // The header of a MAS 4 or Comparto file starts with the day it was written: it must be
    // today, and is then replaced by "dd/mm/yy" so that the file can be compared.
    static void ReplaceTodayInHeader(const QString& aPath)
    {
        QByteArray bytes = QvTest::ReadFile(aPath);
        ASSERT_TRUE(bytes.startsWith(Today().toLatin1() + ' ')) << bytes.left(40).toStdString();
        bytes.replace(0, 8, "dd/mm/yy");
        QFile file(aPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QHash<int, int> FCategoryOf;
    QHash<QString, int> FNumbers;
};

TEST_P(Solution6Test, TheYearInEachTypeIsTheExpectedFile)
{
    struct TCase
    {
        TExportType Type;
        const char* Name;
    };
    const TCase cases[] = {
        {etSol6, "SOL_6"}, {etSol64a, "SOL_64"}, {etSol651, "SOL_651"}, {etComparto, "COMPARTO"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMessagesScope messages;
        messages.Messages->Answers = {true, true};
        const TExportInputs in =
            YearInputs(c.Type, QStringLiteral("%1/%1.TFR").arg(QLatin1String(c.Name)));
        Run(c.Type, in);
        if (c.Type != etSol6)
            ReplaceTodayInHeader(in.OutputFileName);
        ExpectSameAsExpected(in.OutputFileName, QStringLiteral("%1.TFR").arg(c.Name));
        ExpectSameAsExpected(ErrorFileName(in.OutputFileName),
                             QStringLiteral("%1.Err").arg(c.Name));
        // Only the writers with the GST fields ask about the merchant account.
        EXPECT_EQ(c.Type == etSol651 || c.Type == etComparto ? 2 : 0,
                  messages.Messages->Asked.size());
    }
}

QV_DB_ENGINES(Solution6Test);

} // namespace
