#pragma once

// What the machinery and activity set-up tests share: a trigger that makes one kind of change
// of a table fail part-way through a save or a delete, the text a box showed, and a container
// that makes the set-up forms with a permission granting the set-up and the test's dataset.

#include "crops/forms/Crops.Forms.Registration.h"
#include "crops/forms/setup/CropSetupBaseH.h"
#include "crops/forms/tests/CropSetupTestSupport.h"
#include "ui/forms/tests/UiTestSupport.h"
#include "ui/reports/Qv.UI.Reports.PreviewRP.h"

#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/MvNexusDB.h"
#include "platform/ioc/IocContainer.h"

// aEvent: INSERT, UPDATE or DELETE. Every such change of the table fails with "refused" until
// AllowChangesAgain.
inline void RefuseChanges(TDbDatabase& aDb, bool aRemote, const QString& aTable,
                          const QString& aEvent)
{
    if (aRemote) {
        aDb.Execute(QStringLiteral("CREATE FUNCTION refuse_change() RETURNS trigger LANGUAGE "
                                   "plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$"));
        aDb.Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON \"%2\" FOR EACH ROW "
                                   "EXECUTE FUNCTION refuse_change()")
                        .arg(aEvent, aTable));
    } else {
        aDb.Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON \"%2\" BEGIN "
                                   "SELECT RAISE(ABORT, 'refused'); END")
                        .arg(aEvent, aTable));
    }
}

inline void AllowChangesAgain(TDbDatabase& aDb, bool aRemote, const QString& aTable)
{
    aDb.Execute(aRemote ? QStringLiteral("DROP TRIGGER refuse ON \"%1\"").arg(aTable)
                        : QStringLiteral("DROP TRIGGER refuse"));
    if (aRemote)
        aDb.Execute(QStringLiteral("DROP FUNCTION refuse_change()"));
}

// What a box said: a long error shows its first line as the title.
inline QString Said(const TShownBox& aBox)
{
    return aBox.Title + u'\n' + aBox.Text;
}

// The set-up forms as the composition root registers them, on the test's dataset.
inline void BuildSetupFormContainer(TContainer& aContainer, TMvDataBase* aDb)
{
    aContainer
        .RegisterInstance<IUacPermission>(
            std::make_shared<TGrantedItems>(std::set<int32_t>{CroppingSetupAccessItem}))
        .Implements<IUacPermission>();
    aContainer.RegisterType<TMainDatabaseFactory>().DelegateTo(
        [aDb] { return std::make_shared<TMainDatabaseFactory>([aDb] { return aDb; }); });
    RegisterCropSetupForms(aContainer);
    aContainer.Build();
}

// The lines of each page of the list report that aPrint shows in the report preview.
inline std::vector<QStringList> PrintedPages(const std::function<void()>& aPrint)
{
    std::vector<QStringList> printed;
    WhenShown<TMvRPPreviewForm>([&printed](TMvRPPreviewForm& aPreview) {
        const auto& pages = aPreview.Report().Pages;
        for (int n = 0; pages && n < pages->PageCount(); ++n)
            printed.push_back(pages->Page(n).TextLines());
        aPreview.close();
    });
    aPrint();
    return printed;
}
