#include "crops/forms/mainwindow/CropActivityDeleteP.h"

#include "crops/forms/activities/CropActivityBaseH.h"
#include "crops/forms/activities/CropActivityCultSprayPlantH.h"
#include "crops/forms/mainwindow/CropActivityFormsP.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/forms/seasons/CropActivityCloseSeasonH.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/DbTypes.h"
#include "ui/forms/MvMsgBox.h"

#include <memory>
#include <optional>

namespace {

struct TDeleteStep
{
    QString FormClass;
    // The form is asked first whether the activity may go.
    bool Ask = true;
    // The store deletes the activity's rows after the form's part; the close season form
    // re-opens the season and removes its activity itself.
    bool StoreDelete = true;
};

std::optional<TDeleteStep> DeleteStepOf(int32_t aActivityTypeID)
{
    switch (aActivityTypeID) {
    case 15:
    case 20:
    case 25:
    case 26:
    case 99:
        return TDeleteStep{QStringLiteral("TFrmCropActivityCultSprayPlant")};
    case 1:
        return TDeleteStep{QStringLiteral("TfrmCropActivityOpenSeason")};
    case 2:
        return TDeleteStep{QStringLiteral("TFrmCropActivityCloseSeason"), true, false};
    case 30:
        return TDeleteStep{QStringLiteral("TFrmCropActivityIrrigation"), false};
    case 10:
        return TDeleteStep{QStringLiteral("TFrmCropActivityHarvesting")};
    case 50:
    case 65:
        return TDeleteStep{QStringLiteral("TFrmCropActivityMonitoringAndTest"), false};
    case 75:
        return TDeleteStep{QStringLiteral("TFrmCropActivityRecommendation"), false};
    case 3:
        return TDeleteStep{QStringLiteral("TfrmCropActivityGeneral"), false};
    case 4:
        return TDeleteStep{QStringLiteral("TfrmCropActivityWaterUseIndex"), false};
    default:
        return std::nullopt;
    }
}

} // namespace

bool DeleteActivityThroughForm(TFrmCropActivityMain& aMain, int32_t aActivityTypeID,
                               int32_t aActivityHistoryID, int32_t aSeasonID)
{
    const std::optional<TDeleteStep> step = DeleteStepOf(aActivityTypeID);
    if (!step)
        return false;
    const TCropFormFactory factory = CropFormClass(step->FormClass);
    if (!factory)
        return false;
    const std::unique_ptr<QWidget> widget(factory(&aMain));
    auto* form = dynamic_cast<TfrmCropActivityBase*>(widget.get());
    if (!form)
        return false;
    widget->hide();
    TdmCropActivity& store = form->Store();
    TActivityHistoryController& controller = form->Controller();
    // The list is read from the dataset; the store reads it too when it does not hold the
    // activity yet.
    if (!controller.LocateActivity(aActivityHistoryID)) {
        store.LoadAllHistoryTables();
        if (!controller.LocateActivity(aActivityHistoryID))
            return false;
    }
    // The detail tables show every activity's rows, as while a form edits one.
    controller.SetHistoryMasterLinks(false);
    if (auto* planting = dynamic_cast<TFrmCropActivityCultSprayPlant*>(form))
        planting->SetSeasonID(aSeasonID);
    if (step->Ask && !form->OKToDeleteActivity())
        return false;
    if (auto* close = dynamic_cast<TFrmCropActivityCloseSeason*>(form)) {
        close->seasonID = aSeasonID;
        close->ActHistIDToDelete = aActivityHistoryID;
    }
    bool deleted = false;
    try {
        // The form's part (inventory given back, deliveries removed) and the store's delete
        // stand or fall together.
        TDbTransaction transaction(store.Database());
        deleted = form->DeleteItem() &&
                  (!step->StoreDelete || controller.DeleteActivity(aActivityHistoryID, [form] {
                      if (form->OnAfterDeleteActivity())
                          form->OnAfterDeleteActivity()(form);
                  }));
        if (deleted)
            transaction.Commit();
    } catch (const std::exception&) {
        ShowMsg(QStringLiteral("An error occurred - the activity could not be saved."));
        deleted = false;
    }
    // What the form's part changed in memory went back with the database.
    if (!deleted)
        store.LoadAllHistoryTables();
    return deleted;
}
