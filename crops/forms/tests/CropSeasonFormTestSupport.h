#pragma once

// What the season form tests share: the crop host over the test's dataset with the season forms
// registered, the ticks of the location tree, the boxes the forms show, and a user's choice in
// a lookup combo.

#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/forms/mainwindow/CropsMainH.h"
#include "crops/forms/seasons/CropSeasonFormsP.h"
#include "crops/forms/tests/CropMainTestPermission.h"
#include "crops/forms/tests/CropTestLocale.h"
#include "crops/trees/CropTreeUtilsP.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/controls/MvTreeView.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

class TCropSeasonFormHost
{
public:
    explicit TCropSeasonFormHost(TMvDataBase* aDb)
    {
        RegisterCropSeasonForms();
        fHost = std::make_unique<TFrmCropsMain>(aDb, CropMainPermission({10}));
        fHost->resize(1280, 800);
        fHost->show();
    }

    TFrmCropsMain& Host() const { return *fHost; }
    TFrmCropActivityMain& Main() const { return fHost->ActivityMain(); }
    // Exactly these paddocks ticked.
    void Tick(std::initializer_list<int32_t> aPaddocks) const
    {
        Main().TickAllLocations(false);
        for (int32_t id : aPaddocks)
            FindTreeNodeByID(*Main().LocationTree(), id, cntPaddock)->SetChecked(true);
    }
    // The form of the type for a new activity, or for the activity on its season.
    template <typename TForm> TForm* Open(int16_t aType, int32_t aActivity, int32_t aSeason) const
    {
        fHost->ShowCropActivityForm(aType, aActivity, aSeason);
        return dynamic_cast<TForm*>(Main().CentrePanel()->Form());
    }
    QString LastSaid() const
    {
        return Boxes.Shown.empty() ? QString() : Boxes.Last().Title + u'\n' + Boxes.Last().Text;
    }
    // The user picks the row that shows the text.
    static void Choose(TMvDBLookupCombo* aCombo, const QString& aText)
    {
        const int row = aCombo->findText(aText);
        ASSERT_GE(row, 0) << aText.toStdString();
        aCombo->setCurrentIndex(row);
        emit aCombo->activated(row);
    }

    TBoxAnswerer Boxes;

private:
    // The dataset's locale, whose date format the forms' date pickers show.
    TCropTestLocale fLocale;
    std::unique_ptr<TFrmCropsMain> fHost;
};
