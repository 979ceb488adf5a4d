/*
 * Runs the card file report against each database engine and compares the text lines of the
 * finished pages. The fixture creates the tables, puts a printer probe and a setup dialog of its
 * own in place of the real ones, and adds rows through small helpers; Run then executes the report
 * and hands back its pages as lists of lines. Further tests need no database: they check how an
 * address is cut into pieces and how the report control decides about e-mail from what the global
 * container holds.
 */
#include "ui/reports/ClientReport.h"

#include "core/base/AVersionInfoP.h"
#include "core/log/tests/RecordingMessages.h"
#include "core/options/QvOptionsRegModule.h"
#include "database/schema/MvSchemaBuilder.h"
#include "datasets/PTypesX.h"
#include "platform/db/tests/DbTestSupport.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/reports/MvEmailI.h"
#include "ui/reports/Qv.UI.Reports.PreviewRP.h"

#include "ui/forms/tests/UiTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVariantMap>

namespace {

// The preview keeps its window's place in the options: a container with them, and with the
// mail object when one is given.
void ComposeContainer(std::shared_ptr<IMvEmail> aEmail = nullptr)
{
    // A container left by an earlier test is dropped first, so the mail object is present only
    // when this call registers it.
    ResetGlobalContainer();
    TQvOptionsRegModule().Load(GlobalContainer());
    if (aEmail)
        GlobalContainer().RegisterInstance<IMvEmail>(std::move(aEmail)).Implements<IMvEmail>();
    // Registrations come before Build, and ResolveEmail answers null until the container is built.
    GlobalContainer().Build();
}

// The defaults let a test name only the fields it is about, as in {1, "Anyone"}.
struct TEntry
{
    int Id;
    QString Name;
    QString GivenName = {};
    QString Contact = {};
};

class CodeReportsCardFile : public DbEngineTest
{
protected:
    void SetUp() override
    {
        DbEngineTest::SetUp();
        // A skip in the base class does not end this function, so it has to return before FDb is
        // used.
        if (IsSkipped())
            return;
        for (const char* table :
             {"Client", "ClientAd", "ClientPh", "ClientPa", "Accsub", "Accounts"})
            CreateOrUpgradeNamedTable(*FDb, QString::fromLatin1(table), QString(), nullptr);
        SetProgramVersionInfo(std::make_shared<TQvVersionInfo>(9, 5, 1, 20));
        ComposeContainer();
        // The probe reads the member when it is called, not now, so a test can still change
        // FPrinterStatus after SetUp.
        TMvReportSystem::SetPrinterProbe([this] { return FPrinterStatus; });
        TMvReportSystem::SetPrinterSetupDialog([this](QPrinter&) {
            ++FSetupShown;
            return true;
        });
    }
    void TearDown() override
    {
        // Both hooks are static and hold this fixture's address, so they must be cleared before
        // the fixture goes away.
        TMvReportSystem::SetPrinterProbe(nullptr);
        TMvReportSystem::SetPrinterSetupDialog(nullptr);
        SetProgramVersionInfo(nullptr);
        ResetGlobalContainer();
    }

    // Adds one row through a table opened for this call alone. QVariantMap is sorted, so the
    // fields are set in the order of their names and not in the order the caller lists them.
    void Insert(const QString& aTable, const QVariantMap& aValues)
    {
        TDbTable table(FDb.get());
        table.SetTableName(aTable);
        table.Open();
        table.Append();
        for (auto it = aValues.begin(); it != aValues.end(); ++it)
            table.SetFieldValue(it.key(), it.value());
        table.Post();
    }
    void AddEntry(const TEntry& aEntry)
    {
        Insert("Client", {{"Client Id", aEntry.Id},
                          {"Client Name", aEntry.Name},
                          {"Client Given Name", aEntry.GivenName},
                          {"Client Contact", aEntry.Contact}});
    }
    void AddAddress(int aClient, int aAddrId, const QString& aLocation, const QString& aLine1,
                    const QString& aLine2, const QString& aTown, const QString& aState,
                    const QString& aPostcode, const QString& aCountry)
    {
        Insert("ClientAd", {{"Client Id", aClient},
                            {"Client Addr Id", aAddrId},
                            {"Client Addr Location", aLocation},
                            {"Client Addr Line 1", aLine1},
                            {"Client Addr Line 2", aLine2},
                            {"Client Addr Town", aTown},
                            {"Client Addr State", aState},
                            {"Client Addr Postcode", aPostcode},
                            {"Client Addr Country", aCountry}});
    }
    void AddPhone(int aClient, int aPhoneId, const QString& aLocation, const QString& aNumber)
    {
        Insert("ClientPh", {{"Client Id", aClient},
                            {"Client Phone Id", aPhoneId},
                            {"Client Phone Loc", aLocation},
                            {"Client Phone Number", aNumber}});
    }
    // The id serves as the code too, so account 11 can be recognised by the same number wherever
    // it appears.
    void AddAccount(int aId, TAccountType aType)
    {
        Insert("Accounts", {{"Account ID", aId},
                            {"Account Code", aId},
                            {"Account Type", int(aType)},
                            {"Account Name", QStringLiteral("Account %1").arg(aId)}});
    }
    // The sub-account row is what ties an entry to an account; the account filter test relies on
    // it. An entry can have several links if each uses its own sub-account id.
    void Link(int aClient, int aAccount, int aSubAccount)
    {
        Insert("Accsub", {{"Account ID", aAccount},
                          {"SubAccount ID", aSubAccount},
                          {"SubAccount Code", aSubAccount},
                          {"Client ID", aClient},
                          {"Name", QStringLiteral("Sub %1").arg(aSubAccount)}});
    }

    // Runs the list into the page store and answers every page's lines. Entries are read two at
    // a time, so that every test crosses the source's batches.
    std::vector<QStringList> Run(int16_t aAcctId = -1,
                                 TPrintOption aOption = TPrintOption::poPreview)
    {
        TClientReport report([this] { return std::make_unique<TClientReportTables>(*FDb, 2); });
        // Clearing the modal bit lets Execute return without anyone closing the window. With
        // FModalPreview set the options stay as they are, and the test has to close the preview
        // itself.
        report.OnControl = [this](TQvReportControl& Control) {
            TMvReportSystem& system = Control.ReportSystem();
            if (!FModalPreview)
                system.SetSystemOptions(system.SystemOptions() & ~soPreviewModal);
        };
        report.Execute(aOption, QStringLiteral("Card File"), QString(), aAcctId);
        // Kept in the fixture so that a test can also look at the store itself. It is null after a
        // setup run, which is why the loop below tests it first.
        FPages = report.Pages();
        std::vector<QStringList> pages;
        for (int n = 0; FPages && n < FPages->PageCount(); ++n)
            pages.push_back(FPages->Page(n).TextLines());
        return pages;
    }

    // The body lines of a page: below the column headings, above the footer.
    static QStringList Body(const QStringList& aPage)
    {
        const qsizetype heading = aPage.indexOf(QStringLiteral("Name Details"));
        return heading < 0 ? QStringList() : aPage.mid(heading + 1, aPage.size() - heading - 2);
    }

    // No printer is the default, so the preview tests also show that a preview does not depend on
    // one.
    TRpPrinterStatus FPrinterStatus = TRpPrinterStatus::psNoPrinters;
    bool FModalPreview = false;
    int FSetupShown = 0;
    std::shared_ptr<TPageStore> FPages;
};

} // namespace

// The order expected ignores case and goes by name, then given name: "apple orchards" comes before
// "Brown", and "Smith, a" before "smith, J". A comparison by character codes would put both
// capitalised names first.
TEST_P(CodeReportsCardFile, EntriesInNameOrderWithTheirDetails)
{
    AddEntry({1, "smith", "J"});
    AddEntry({2, "Brown", "", "Ann"});
    AddEntry({3, "Smith", "a"});
    AddEntry({4, "apple orchards"});
    AddAddress(1, 1, "Postal", "1 Main St", "", "Dubbo", "NSW", "2830", "");
    // Empty parts leave no stray separators: with no first line, state or postcode this prints as
    // "Lot 4, Dubbo, Australia".
    AddAddress(1, 2, "Street", "", "Lot 4", "Dubbo", "", "", "Australia");
    AddPhone(1, 1, "Home", "02 6882 0000");
    // A phone without a number gets no line; "Fax" is absent from the expected body.
    AddPhone(1, 2, "Fax", "");
    AddPhone(1, 1000, "Accounts", "j@smith.example");
    Insert("ClientPa", {{"Client Id", 1},
                        {"Tax Number", "12345678901"},
                        {"EFT BSB", "062-000"},
                        {"EFT Account No", "1234 5678"},
                        {"EFT BPay No", "99999"},
                        {"EFT Reference", "SMITHJ"}});

    const auto pages = Run();
    ASSERT_EQ(pages.size(), 1u);
    const QStringList& page = pages[0];
    // The title block: the report's name, the company (none open here) as the subtitle.
    EXPECT_EQ(page.first(), QStringLiteral("Card File"));
    EXPECT_EQ(Body(page), QStringList({
                              "apple orchards -",
                              "Brown - Contact Ann",
                              "Smith , a -",
                              // The blank after the postcode stays; nothing follows the country.
                              "smith , J - Postal 1 Main St, Dubbo, NSW 2830 ",
                              "Street Lot 4, Dubbo, Australia",
                              "Home (Ph) 02 6882 0000",
                              "Accounts j@smith.example",
                              "ABN 12345678901",
                              "BSB 062-000",
                              "Account No. 1234 5678",
                              "Reference SMITHJ",
                          }));
    // The footer: the date and time of the run, the program's version, the page.
    EXPECT_TRUE(page.last().endsWith(QStringLiteral(" (v9.5.1.20) 1"))) << qPrintable(page.last());
    // The date and time change with each run, so only the word between them is checked.
    EXPECT_TRUE(page.last().contains(QStringLiteral(" at "))) << qPrintable(page.last());
}

// Entry 4 is linked to two accounts, 13 and 11, and is expected under either filter, once each
// time. Filter -1 lists everything, the unlinked entry included, while 99 and -2 match no account
// and list nothing.
TEST_P(CodeReportsCardFile, AccountFilterKeepsOnlyLinkedEntries)
{
    AddAccount(10, atCreditSale);
    AddAccount(11, atCreditPurchase);
    AddAccount(12, atOpenItemCreditSale);
    AddAccount(13, atOpenItemCreditPurchase);
    AddEntry({1, "Aged Customer"});
    AddEntry({2, "Aged Supplier"});
    AddEntry({3, "Open Customer"});
    AddEntry({4, "Open Supplier And Aged Supplier"});
    AddEntry({5, "Unlinked"});
    Link(1, 10, 1);
    Link(2, 11, 2);
    Link(3, 12, 3);
    Link(4, 13, 4);
    Link(4, 11, 5);

    const struct
    {
        int16_t Filter;
        QStringList Names;
    } cases[] = {
        {-1,
         {"Aged Customer -", "Aged Supplier -", "Open Customer -",
          "Open Supplier And Aged Supplier -", "Unlinked -"}},
        {11, {"Aged Supplier -", "Open Supplier And Aged Supplier -"}},
        {12, {"Open Customer -"}},
        {13, {"Open Supplier And Aged Supplier -"}},
        {99, {}},
        {-2, {}},
    };
    for (const auto& c : cases) {
        const auto pages = Run(c.Filter);
        // A filter that matches nothing still produces one page with its headings, so pages[0]
        // exists in each case.
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(Body(pages[0]), c.Names) << c.Filter;
    }
}

TEST_P(CodeReportsCardFile, EntryCrossingAPageContinuesUnderItsName)
{
    AddEntry({1, "Aardvark Holdings", "", "Bob"});
    AddEntry({2, "Zebra Farms"});
    // Seventy lines are more than one page holds. The number is padded to four digits, so n = 7
    // gives "555 0007" and all seventy numbers begin with "555 0".
    for (int n = 1; n <= 70; ++n)
        AddPhone(1, n, QStringLiteral("Line %1").arg(n),
                 QStringLiteral("555 %1").arg(n, 4, 10, QLatin1Char('0')));
    // This number does not begin with "555 0", so the count of the first entry's phones further
    // down leaves it out.
    AddPhone(2, 1, "Home", "555 9999");

    // Shown in the preview window, which the user closes.
    FModalPreview = true;
    QString shownCount;
    // The run lets events through while it reads entries: wait for the window itself.
    QTimer closer;
    // The timer fires repeatedly and does nothing until a modal window is there. The label is read
    // before close(), while the window is sure to exist.
    QObject::connect(&closer, &QTimer::timeout, [&shownCount] {
        if (QWidget* preview = QApplication::activeModalWidget()) {
            shownCount = Child<QLabel>(*preview, "lblNumberOfPages")->text();
            preview->close();
        }
    });
    // It has to start before Run, which does not return until the modal preview has been closed.
    closer.start(20);
    const auto pages = Run();
    // Stopped at once, so that it cannot close any modal window that might appear later.
    closer.stop();
    EXPECT_EQ(shownCount, QStringLiteral("of 2"));
    ASSERT_EQ(pages.size(), 2u);
    const QStringList first = Body(pages[0]);
    const QStringList second = Body(pages[1]);
    EXPECT_EQ(first.first(), QStringLiteral("Aardvark Holdings - Contact Bob"));
    ASSERT_FALSE(second.isEmpty());
    // The page header from page 2: the company (none) and the report's name.
    EXPECT_EQ(pages[1].first(), QStringLiteral("Card File"));
    // A continued entry repeats its name with "(Cont..)" and its contact at the top of the new
    // page, so the page can be read by itself.
    EXPECT_EQ(second.first(), QStringLiteral("Aardvark Holdings(Cont..) - Contact Bob"));
    // Every phone printed once, in order, across the two pages.
    QStringList phones;
    for (const QStringList* body : {&first, &second})
        for (const QString& line : *body)
            if (line.contains(QStringLiteral("(Ph) 555 0")))
                phones << line.section(QStringLiteral("(Ph) "), 1);
    ASSERT_EQ(phones.size(), 70);
    EXPECT_EQ(phones.first(), QStringLiteral("555 0001"));
    EXPECT_EQ(phones.last(), QStringLiteral("555 0070"));
    // An entry without a contact carries its first detail on the name line.
    EXPECT_EQ(second.last(), QStringLiteral("Zebra Farms - Home (Ph) 555 9999"));
    EXPECT_TRUE(pages[1].last().endsWith(QStringLiteral(" 2")));
}

// The break falls between address pieces, never inside one here: the thirty letters stay whole
// beside the name, and the town, state and postcode move together to the next line. The blank
// after the comma stays at the end of the first line.
TEST_P(CodeReportsCardFile, LongAddressPiecesWrapAndAWidePieceStandsAlone)
{
    AddEntry({1, "Wide"});
    AddAddress(1, 1, "Postal", QString(30, QLatin1Char('W')), "", "Town", "NSW", "2000", "");
    const auto pages = Run();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Body(pages[0]),
              QStringList({QStringLiteral("Wide - Postal ") + QString(30, QLatin1Char('W')) + ", ",
                           "Town, NSW 2000 "}));
}

// The replaced dialog answers true, as if accepted, and still no page store is made: setup ends
// the run after one showing.
TEST_P(CodeReportsCardFile, SetupOptionPrintsNothing)
{
    AddEntry({1, "Anyone"});
    EXPECT_TRUE(Run(-1, TPrintOption::poSetup).empty());
    EXPECT_EQ(FPages, nullptr);
    EXPECT_EQ(FSetupShown, 1);
}

TEST_P(CodeReportsCardFile, PrinterRunWithoutPrinterWarnsAndPrintsNothing)
{
    AddEntry({1, "Anyone"});
    // The scope has to exist before the run so that the warning is recorded in it. Each message is
    // kept as one string, its parts separated by "|".
    TRecordingMessagesScope messages;
    EXPECT_TRUE(Run(-1, TPrintOption::poPrint).empty());
    EXPECT_EQ(messages.Messages->Shown,
              QStringList({"info|Potential printer configuration problem on this "
                           "computer.|There are no printers installed."}));
}

TEST_P(CodeReportsCardFile, EmptyCardFileGivesTheHeadingsAlone)
{
    const auto pages = Run();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(Body(pages[0]).isEmpty());
    // Body is also empty when the heading is missing, so this line is what proves that the
    // headings were printed.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Name Details")));
}

// Tests written with TEST_P run only for the parameters they are instantiated with, so the cases
// above depend on this line.
QV_ON_EACH_ENGINE(CodeReportsCardFile);

// Each piece carries its own separator, which depends on what follows it. "NSW" takes a blank
// before a postcode but a comma when the country comes next. The postcode keeps its blank even at
// the end, whereas a second address line that comes last, like "RMB 4", takes nothing. An address
// with no parts gives no pieces.
TEST(CodeReportsCardFileAddress, Pieces)
{
    const struct
    {
        TClientReportAddress Address;
        QStringList Pieces;
    } cases[] = {
        {{"", "1 Main St", "", "Dubbo", "NSW", "2830", ""},
         {"1 Main St, ", "Dubbo, ", "NSW ", "2830 "}},
        {{"", "", "", "Dubbo", "NSW", "", "Australia"}, {"Dubbo, ", "NSW, ", "Australia"}},
        {{"", "", "", "", "NSW", "2830", "Australia"}, {"NSW ", "2830 ", "Australia"}},
        {{"", "PO Box 1", "RMB 4", "", "", "", ""}, {"PO Box 1, ", "RMB 4"}},
        {{"", "", "", "", "", "", ""}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClientAddressPieces(c.Address), c.Pieces) << qPrintable(c.Pieces.join('|'));
}

TEST(CodeReportsFamilyControl, EmailTextAndStandardHeaders)
{
    EXPECT_EQ(TQvReportControl::EmailNotConfiguredText(),
              QStringLiteral(
                  "No email method has been selected for Quorvel on this computer.\r\n\r\nPlease "
                  "configure email from the Quorvel Suite screen; the screen first shown when you "
                  "start Quorvel. \r\n\r\nTo configure email:\r\n 1. Click the 'Options' toolbar "
                  "button.\r\n 2. Click the 'Send Emails' tab."));
    // The container is built here but holds no mail object, which is the case the two e-mail
    // checks below expect to read as none.
    ComposeContainer();
    TReportShell shell;
    TQvReportControl control(&shell);
    // Starting from 0 means that the print-from-preview bit checked below must have been set after
    // this point and is not a leftover default.
    control.ReportSystem().SetSystemOptions(0);
    EXPECT_EQ(control.ReportSystem().AllowEmail(), TEmailType::etNoEmail);
    EXPECT_EQ(control.Email(), nullptr);
    control.SetAllowSetup(false);
    control.StartPreview();
    const TMvReportSystem& system = control.ReportSystem();
    EXPECT_TRUE(system.HasMvSystemOption(TMvRPSystemOption::rpsoAllowExportXLS));
    EXPECT_TRUE(system.SystemOptions() & soAllowPrintFromPreview);
    EXPECT_FALSE(system.PreviewFormStateKeyName().isEmpty());
    // The getter answers a function, which is tested for being set before the next line calls it;
    // calling an empty std::function would throw.
    ASSERT_TRUE(system.EmailMessage_NotConfigured());
    EXPECT_EQ(system.EmailMessage_NotConfigured()(), TQvReportControl::EmailNotConfiguredText());
    EXPECT_EQ(control.ExpandMacro(QStringLiteral("!subtitleleft"), 1), QString());
    ResetGlobalContainer();
}

namespace {

// A mail object that only answers what the report control asks of it.
class TIdleEmail : public IMvEmail
{
public:
    // Setters drop their argument and getters answer empty values, so nothing that is set can be
    // read back; the tests compare only the identity of the object.
    void SetEmailTo(const QString&) override {}
    QString GetEmailTo() const override { return QString(); }
    QString GetEmailCc() const override { return QString(); }
    void SetEmailCc(const QString&) override {}
    QString GetEmailBcc() const override { return QString(); }
    void SetEmailBcc(const QString&) override {}
    void SetSubject(const QString&) override {}
    QString GetSubject() const override { return QString(); }
    QStringList GetAttPathNames() const override { return {}; }
    void AddBodyTextLine(const QString&, bool) override {}
    bool AddFileAttachment(const QString&) override { return false; }
    int ShowModal() override { return 2; }
    bool GetActive() const override { return false; }
    void SetAttPathNames(const QStringList&) override {}
    bool GetAutoCloseAfterSend() const override { return false; }
    void SetAutoCloseAfterSend(bool) override {}
    void ClearAttachments() override {}
    void AddToAddress(const QString&) override {}
    int ShowModalConfirmation(const QString&) override { return 2; }
    int ShowModalConfirmationPlus(const QString&) override { return 2; }
    int SendMessage() override { return 2; }
};

} // namespace

TEST(CodeReportsFamilyControl, EmailOnlyWithAMailObjectInTheContainer)
{
    auto email = std::make_shared<TIdleEmail>();
    // A copy of the pointer goes into the container, so email stays valid here for the comparisons
    // below.
    ComposeContainer(email);
    {
        TReportShell shell;
        TQvReportControl control(&shell);
        // This matches what ReportEmailType answers for a mail object when there is no session.
        EXPECT_EQ(control.ReportSystem().AllowEmail(), TEmailType::etSMTP_or_API);
        EXPECT_EQ(control.Email(), email);
        EXPECT_EQ(PreviewReportOf(control.ReportSystem()).Email, email);
    }
    // The first control and its shell are already destroyed when the container is emptied, because
    // their block has ended.
    ResetGlobalContainer();
    TReportShell shell;
    // A new control now finds a container that has not been built, unlike the test above, where it
    // is built but holds no mail object. Both cases have to come out as no e-mail.
    TQvReportControl control(&shell);
    EXPECT_EQ(control.ReportSystem().AllowEmail(), TEmailType::etNoEmail);
    EXPECT_EQ(PreviewReportOf(control.ReportSystem()).AllowEmail, TEmailType::etNoEmail);
}
