/*
 * Checks the report of users and their roles by what a reader would see: the preview is saved as a
 * PDF, turned back into text and compared line by line. SetUp adds users for the awkward cases to
 * those of the base fixture, the helpers turn a report module into pages or lines, and the tests
 * look for positions and whole lines in them. The preview runs inside a static modal runner, which
 * has to be set before Preview and cleared after it.
 */
#include "core/options/QvProductNames.h"
#include "ui/reports/MvRBEngine.h"
#include "ui/reports/tests/ReportTestSupport.h"
#include "ui/uac/UacReportUserRolesD.h"
#include "ui/uac/tests/UacUiTestSupport.h"

#include <QTemporaryDir>

namespace {

class ReportUserRolesTest : public UacPageTest
{
protected:
    void SetUp() override
    {
        UacPageTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it touches the data.
        if (IsSkipped())
            return;
        // Role 0 leaves bob without a role and false disables him; the report shows this as "(no
        // role assigned)" and a cross.
        AddUser({4, QStringLiteral("bob"), QStringLiteral("secret3"), 0, false});
        Sql(QStringLiteral("UPDATE \"User\" SET \"GivenName\" = 'Bob', \"Surname\" = 'Brown' "
                           "WHERE \"UserID\" = 4"));
        // Alphabetically first, yet listed after every plain user name.
        AddUser({5, QStringLiteral("abby@farm.com.au"), QStringLiteral("secret4"), 2});
        // The order matters: erin is given role 9 while it exists and the role is deleted
        // afterwards, which leaves her assignment pointing at nothing. The report lists her under
        // "(role not found)".
        AddRole(9, QStringLiteral("Shearer"), true);
        AddUser({6, QStringLiteral("erin"), QStringLiteral("secret5"), 9});
        Sql(QStringLiteral("DELETE FROM \"Role\" WHERE \"RoleID\" = 9"));
    }

    // Previews the report and saves it as PDF through the preview; answers the file's lines page
    // by page, runs of spaces made single.
    QList<QStringList> PreviewedPages(TdmReportUserRoles& aReport)
    {
        const QString file = fFolder.filePath(QStringLiteral("UserRoles.pdf"));
        QString written;
        // The file is written from inside the preview, while its form exists. The returned path is
        // kept and compared later, so a failed save is noticed before the text is read.
        TppReport::SetModalRunner([&](TMvRBPreviewForm& aForm) {
            written = aForm.RenderToFile(1, file);
            aForm.close();
        });
        aReport.Preview();
        TppReport::SetModalRunner({});
        EXPECT_EQ(written, file);
        // With -layout the columns of a row stay on one line, and "-" sends the text to standard
        // output.
        const QString text = ToolOutput(QStringLiteral("pdftotext"),
                                        {QStringLiteral("-layout"), file, QStringLiteral("-")});
        QList<QStringList> pages;
        // pdftotext ends a page with a form feed, so the empty part after the last one is dropped:
        // two pages give "a\fb\f" and split into two parts.
        for (const QString& page : text.split(u'\f', Qt::SkipEmptyParts)) {
            pages << QStringList();
            // Blank lines are kept as empty strings; the summary check counts on the one above the
            // total.
            for (const QString& line : page.split(u'\n'))
                pages.last() << line.simplified();
        }
        return pages;
    }

    QStringList PreviewedLines(TdmReportUserRoles& aReport)
    {
        QStringList lines;
        for (const QStringList& page : PreviewedPages(aReport))
            lines << page;
        return lines;
    }

    std::unique_ptr<TdmReportUserRoles> Report()
    {
        auto report = TdmRBReportBase::CreateModule<TdmReportUserRoles>(nullptr, fManager.get(),
                                                                        Services().Users);
        report->SetReportName(QStringLiteral("Users and Assigned Roles"));
        return report;
    }

    QTemporaryDir fFolder;
};

// The index of the first line that starts with the text; -1 without one.
int LineStarting(const QStringList& aLines, const QString& aText)
{
    for (int i = 0; i < aLines.size(); ++i)
        if (aLines[i].startsWith(aText))
            return i;
    return -1;
}

// Compares order, single rows and the summary of one saved report for the six users of the
// fixture.
TEST_P(ReportUserRolesTest, TheSavedReportListsUsersInOrderAndCountsEachRole)
{
    auto report = Report();
    const QStringList lines = PreviewedLines(*report);
    const QString all = lines.join(u'\n');
    ASSERT_FALSE(lines.join(QString()).isEmpty()) << "no text in the PDF";

    EXPECT_TRUE(all.contains(QStringLiteral("Users and Assigned Roles"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Run by Admin"))) << all.toStdString();
    // "Enabled" stands twice, once for the user and once for the role.
    EXPECT_GE(LineStarting(lines, QStringLiteral("User Name Given Name Surname Enabled System Role "
                                                 "Enabled")),
              0)
        << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Quorvel v"))) << all.toStdString();

    // The system user, then the one without a role, then by role name with the missing role's
    // text first; the e-mail name last although it sorts first.
    const QString order[] = {"Admin ", "bob ", "erin ", "carol ", "dave ", "abby@farm.com.au "};
    // Each name must come later than the one before. A missing name gives -1, which is not greater
    // than any earlier position, so it fails as well.
    int previous = -1;
    for (const QString& name : order) {
        const int at = LineStarting(lines, name);
        EXPECT_GT(at, previous) << name.toStdString() << "\n" << all.toStdString();
        previous = at;
    }
    // value() gives an empty string for index -1, so a missing line shows up as a failed
    // comparison and not as a crash.
    EXPECT_EQ(lines.value(LineStarting(lines, QStringLiteral("bob "))),
              QStringLiteral("bob Bob Brown \u2717 (no role assigned)"));
    // A role that no longer exists is shown as not enabled, though erin herself is.
    EXPECT_EQ(lines.value(LineStarting(lines, QStringLiteral("erin "))),
              QStringLiteral("erin \u2713 (role not found) \u2717"));
    EXPECT_EQ(lines.value(LineStarting(lines, QStringLiteral("carol "))),
              QStringLiteral("carol \u2713 Clerk \u2713"));
    // The three ticks are user enabled, system user and role enabled.
    EXPECT_TRUE(lines.value(LineStarting(lines, QStringLiteral("Admin ")))
                    .endsWith(QStringLiteral("\u2713 \u2713 Administrator \u2713")))
        << all.toStdString();

    // The count is part of the search text: erin's own row has the same words, but starts with her
    // name.
    const int summary = LineStarting(lines, QStringLiteral("(role not found) 1"));
    ASSERT_GT(summary, previous) << all.toStdString();
    const QStringList expected = {"(role not found) 1",
                                  "Administrator 1",
                                  "Clerk 2",
                                  "Manager 1",
                                  "(no role assigned) 1",
                                  "",
                                  "Total 6"};
    // The counts add up to the total, 1 + 1 + 2 + 1 + 1 = 6, so the users without a usable role
    // are included.
    EXPECT_EQ(lines.mid(summary, expected.size()), expected) << all.toStdString();
}

// Uses one module for two previews with a change in between, so rows or counts kept from the first
// would show in the second.
TEST_P(ReportUserRolesTest, APreviewAgainReadsTheUsersAfreshAndCountsNoneWithoutARole)
{
    auto report = Report();
    PreviewedLines(*report);
    // Gives bob the Manager role. That count goes from 1 to 2, the one for no role drops to 0 but
    // keeps its line, and the total stays 6.
    Sql(QStringLiteral("INSERT INTO \"UserRole\" (\"UserID\", \"RoleID\") VALUES (4, 3)"));
    const QStringList lines = PreviewedLines(*report);
    const int at = LineStarting(lines, QStringLiteral("(no role assigned)"));
    ASSERT_GE(at, 0) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.mid(at, 3), (QStringList{"(no role assigned) 0", "", "Total 6"}));
    EXPECT_EQ(LineStarting(lines, QStringLiteral("Manager 2")), at - 1);
    // The rows must be replaced and not added to; twelve would mean that both previews were kept.
    EXPECT_EQ(report->Rows().size(), 6u);
}

// Covers what the preview form is allowed to offer and an empty "run by" label in two cases: after
// a logout and without a manager at all.
TEST_P(ReportUserRolesTest, ThePreviewMayExportAWorkbookAndNoLoginRunsItByNobody)
{
    auto report = Report();
    TMvRBSystemOptions options;
    TppReport::SetModalRunner([&](TMvRBPreviewForm& aForm) {
        options = aForm.SystemOptions();
        aForm.close();
    });
    report->Preview();
    TppReport::SetModalRunner({});
    // Printing is always offered; mail is not set up here.
    EXPECT_EQ(options, TMvRBSystemOptions(rbsoAllowExportXLS));
    EXPECT_EQ(report->PreviewFormStateKeyName(), GetFormStatesRegistryKey());

    // The same module is used after the logout, so GetReport has to clear the name that the
    // preview had set.
    fManager->DoLogout();
    report->GetReport();
    EXPECT_TRUE(report->lblRunBy->Caption.isEmpty());
    auto withoutManager =
        TdmRBReportBase::CreateModule<TdmReportUserRoles>(nullptr, nullptr, Services().Users);
    withoutManager->GetReport();
    EXPECT_TRUE(withoutManager->lblRunBy->Caption.isEmpty());
}

// Ids 10 to 79 add 70 users to the six of the fixture, 76 in all, enough to run over to a second
// page.
TEST_P(ReportUserRolesTest, ALongListRepeatsTheHeadingsAndEndsWithTheSummary)
{
    for (int id = 10; id < 80; ++id)
        AddUser({id, QStringLiteral("user%1").arg(id), QStringLiteral("secret"), 2});
    auto report = Report();
    const QList<QStringList> pages = PreviewedPages(*report);
    ASSERT_EQ(pages.size(), 2);
    const QString headings =
        QStringLiteral("User Name Given Name Surname Enabled System Role Enabled");
    EXPECT_GE(LineStarting(pages[0], headings), 0);
    const QStringList& last = pages[1];
    // The last page has its headings and a user above the summary.
    EXPECT_GE(LineStarting(last, headings), 0) << last.join(u'\n').toStdString();
    // The user with the e-mail name is sorted last, so that row is the one expected right before
    // the summary.
    const int lastUser = LineStarting(last, QStringLiteral("abby@farm.com.au "));
    EXPECT_GE(lastUser, 0) << last.join(u'\n').toStdString();
    // indexOf matches the whole line and gives -1 if there is none, which also fails against
    // lastUser.
    EXPECT_GT(last.indexOf(QStringLiteral("Total 76")), lastUser) << last.join(u'\n').toStdString();
}

QV_ON_EACH_ENGINE(ReportUserRolesTest);

} // namespace
