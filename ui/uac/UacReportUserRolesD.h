#pragma once

// "Users and Assigned Roles": one line per user of the dataset with names, enabled flags, the
// system-user mark and the assigned role, then how many users hold each role.

#include "access/UacManager.h"
#include "access/UacUserRoleRows.h"
#include "ui/uac/UacReportBaseD.h"

#include <memory>
#include <vector>

class TdmReportUserRoles : public TdmUacReportBase
{
    Q_OBJECT
public:
    // The roles and the logged-in user come from the manager. Without a user service the
    // container's is used, else one over the manager's dataset.
    explicit TdmReportUserRoles(QObject* AOwner = nullptr,
                                TUACManager* aUac = TUACFactory::UACManager(),
                                std::shared_ptr<IUacUserService> aUsers = {},
                                TServices aServices = {});

    TppReport* GetReport() override;
    const std::vector<TUserRoleRow>& Rows() const { return fRows; }

    TppReport rptUserRoles;
    TppJITPipeline plUserRoles{QStringLiteral("plUserRoles")};
    TppDBText* txtCompanyName = nullptr;
    TppDBText* txtReportTitle = nullptr;
    TppLabel* lblRunBy = nullptr;
    TppRegion* rgnSummary = nullptr;
    TppMemo* memoSummaryRole = nullptr;
    TppMemo* memoSummaryCount = nullptr;

protected:
    void BeforeLoadData() override {}
    void LoadData() override;
    void AfterLoadData() override {}

private:
    void BuildLayout();
    QString RunByText() const;

    TUACManager* fUac;
    std::shared_ptr<IUacUserService> fUsers;
    std::vector<TUserRoleRow> fRows;
};
