/*
 * Lays out the user and role report once, in the constructor, and fills it with rows each time
 * LoadData runs. The Columns table drives the pipeline fields, the headings and the detail cells
 * alike, so a column is added or moved in one place. The pipeline stores no values: its callback
 * reads fRows at the current record, so fRows and RecordCount have to change together. GetReport
 * prepares the header texts and hands out the report, which stays owned by this object.
 */
#include "ui/uac/UacReportUserRolesD.h"

#include "ui/uac/UacPageBase.h"

namespace {

// Field serves as the pipeline field name and as the suffix of two component names, such as
// lblSurname and txtSurname, so it has to be unique and one that TUserRoleRows::FieldValue answers
// to.
struct TColumn
{
    const char* Field;
    const char* Heading;
    // Left plus Width has to stay within 195, the length of the header lines: the last column ends
    // at 178 + 17 = 195.
    double Left;
    double Width;
    TTextAlign Alignment;
};

// Millimetres across the printable width of a portrait page.
const TColumn Columns[] = {
    {"UserName", "User Name", 0, 50, TTextAlign::Left},
    {"GivenName", "Given Name", 51, 30, TTextAlign::Left},
    {"Surname", "Surname", 82, 30, TTextAlign::Left},
    {"UserEnabled", "Enabled", 113, 17, TTextAlign::Centre},
    {"SystemUser", "System", 130, 17, TTextAlign::Centre},
    {"RoleName", "Role", 148, 30, TTextAlign::Left},
    {"RoleEnabled", "Enabled", 178, 17, TTextAlign::Centre},
};

} // namespace

// The manager and the user service may both be null here, as the layout needs neither; LoadData
// and GetReport test them when they run.
TdmReportUserRoles::TdmReportUserRoles(QObject* AOwner, TUACManager* aUac,
                                       std::shared_ptr<IUacUserService> aUsers, TServices aServices)
    : TdmUacReportBase(AOwner, std::move(aServices))
    , fUac(aUac)
    , fUsers(std::move(aUsers))
{
    BuildLayout();
}

void TdmReportUserRoles::BuildLayout()
{
    rptUserRoles.Name = QStringLiteral("rptUserRoles");
    rptUserRoles.DataPipeline = &plUserRoles;
    plUserRoles.RecordCount = 0;
    for (const TColumn& column : Columns)
        plUserRoles.Fields.push_back(
            {QLatin1String(column.Field), QLatin1String(column.Field), TppDataType::dtString, 50});
    // The callback looks at fRows when it is called, so a reload replaces the data without wiring
    // the pipeline again.
    plUserRoles.OnGetFieldValue = [this](const QString& aFieldName) -> QVariant {
        return TUserRoleRows::FieldValue(fRows, plUserRoles.RecordIndex(), aFieldName);
    };

    auto header = rptUserRoles.AddBand(TppBandKind::Header, QStringLiteral("hdrUserRoles"), 13);
    txtCompanyName =
        PlaceComponent<TppDBText>(*header, QStringLiteral("txtCompanyName"), 0, 0, 65, 4.5);
    txtReportTitle =
        PlaceComponent<TppDBText>(*header, QStringLiteral("txtReportTitle"), 65, 0, 65, 4.5);
    txtReportTitle->Alignment = TTextAlign::Centre;
    lblRunBy = PlaceComponent<TppLabel>(*header, QStringLiteral("lblRunBy"), 130, 0, 65, 4.5);
    lblRunBy->Font = BodyFont(8);
    lblRunBy->Alignment = TTextAlign::Right;
    PlaceComponent<TppLine>(*header, QStringLiteral("lineHeaderTop"), 0, 5.5, 195, 1);
    for (const TColumn& column : Columns) {
        auto* heading =
            PlaceComponent<TppLabel>(*header, QStringLiteral("lbl") + QLatin1String(column.Field),
                                     column.Left, 6.5, column.Width, 5);
        heading->Caption = QLatin1String(column.Heading);
        heading->Font = BodyFont(BodyFontSize(), true);
        heading->Alignment = column.Alignment;
    }
    PlaceComponent<TppLine>(*header, QStringLiteral("lineHeaderBottom"), 0, 12, 195, 1);

    auto detail = rptUserRoles.AddBand(TppBandKind::Detail, QStringLiteral("detUserRoles"), 5);
    detail->DynamicHeight = true;
    for (const TColumn& column : Columns) {
        auto* text =
            PlaceComponent<TppDBText>(*detail, QStringLiteral("txt") + QLatin1String(column.Field),
                                      column.Left, 0, column.Width, 5);
        text->DataPipeline = &plUserRoles;
        text->DataField = QLatin1String(column.Field);
        text->Font = BodyFont(BodyFontSize());
        text->Alignment = column.Alignment;
    }
    // The summary follows the last user's line, so a page never holds the summary alone.
    rgnSummary = PlaceComponent<TppRegion>(*detail, QStringLiteral("rgnSummary"), 0, 10, 195, 5);
    // The region begins at 10, below the band's own height of 5, so it relies on the dynamic
    // height set above, and it stretches with its memos.
    rgnSummary->Stretch = true;
    rgnSummary->Visible = false;
    memoSummaryRole =
        PlaceComponent<TppMemo>(*rgnSummary, QStringLiteral("memoSummaryRole"), 0, 0, 90, 5);
    memoSummaryCount =
        PlaceComponent<TppMemo>(*rgnSummary, QStringLiteral("memoSummaryCount"), 90, 0, 20, 5);
    memoSummaryCount->Alignment = TTextAlign::Right;
    for (TppMemo* memo : {memoSummaryRole, memoSummaryCount}) {
        memo->Font = BodyFont(BodyFontSize());
        memo->Stretch = true;
    }
    // Record indexes count from 0: with three users only index 2 gives 2 + 1 == 3 and shows the
    // summary.
    detail->BeforeGenerate = [this](TppBand&) {
        rgnSummary->Visible = plUserRoles.RecordIndex() + 1 == plUserRoles.RecordCount;
    };
}

TppReport* TdmReportUserRoles::GetReport()
{
    SetupStandardItems(rptUserRoles, txtCompanyName, txtReportTitle);
    AlignStandardItems(rptUserRoles);
    // This runs after the base class setup so that its visibility and size win; all three header
    // texts then share the size of lblRunBy.
    for (TppDBText* item : {txtCompanyName, txtReportTitle}) {
        item->Visible = true;
        item->Font.PointSize = lblRunBy->Font.PointSize;
    }
    lblRunBy->Caption = RunByText();
    return &rptUserRoles;
}

// Gives an empty text when there is no manager, nobody is logged in or the manager has no user to
// give.
QString TdmReportUserRoles::RunByText() const
{
    const TUser* user = fUac && fUac->GetUserLoggedIn() ? fUac->GetUserProperty() : nullptr;
    return user ? QStringLiteral("Run by %1").arg(user->UserName()) : QString();
}

void TdmReportUserRoles::LoadData()
{
    // The service found here is kept in fUsers, so later loads use it again.
    if (!fUsers && fUac) {
        TUacPageServices services;
        services.Complete(*fUac);
        fUsers = services.Users;
    }
    // Without a user service the list stays null and the report gets no rows. Without a manager an
    // empty role list stands in, so Build still has one to read.
    const std::unique_ptr<TUserList> users = fUsers ? fUsers->GetUsers() : nullptr;
    const std::unique_ptr<TRoleList> roles =
        fUac ? fUac->GetAllRoles() : std::make_unique<TRoleList>();
    fRows = users ? TUserRoleRows::Build(*users, *roles) : std::vector<TUserRoleRow>();
    // The pipeline and the last-record test in the detail band both go by this count, so it has to
    // follow every change of fRows.
    plUserRoles.RecordCount = int(fRows.size());
    const TUserRoleSummary summary = TUserRoleRows::Summary(fRows);
    memoSummaryRole->Lines = summary.Roles;
    memoSummaryCount->Lines = summary.Counts;
}
