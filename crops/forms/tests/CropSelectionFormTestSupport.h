#pragma once

// The recommendation, tests and monitoring, and general forms' tests: the small farm of the
// activity form tests with Paddock 1 of 10 ha and Paddock 2 of 5 ha in one season, the three
// forms in the dispatcher's table while a test runs, and what their tests do as a user does.

#include "crops/forms/activities/CropActivitySelectionBaseH.h"
#include "crops/forms/activities/CropRecommendTestGeneralFormsP.h"
#include "crops/forms/mainwindow/CropActivityFormsP.h"
#include "crops/forms/tests/CropActivityFormTestSupport.h"
#include "crops/forms/tests/CropCentreFormTestSupport.h"
#include "ui/controls/MvDBLookupCombo.h"

#include <QApplication>
#include <QLineEdit>

class CropSelectionFormTest : public CropActivityFormTest
{
protected:
    void SetUp() override
    {
        CropActivityFormTest::SetUp();
        if (IsSkipped())
            return;
        for (const auto& [paddock, area] : {std::pair{1, 10.0}, {2, 5.0}})
            fDb->Execute("UPDATE \"Paddock\" SET \"TotalArea\" = ?, \"ArableArea\" = ?, "
                         "\"Season1ID\" = 2 WHERE \"PaddockID\" = ?",
                         {area, area, paddock});
        fDb->Execute("UPDATE \"SeasPad\" SET \"SeasonID\" = 2 WHERE \"PaddockID\" = 2");
        RegisterCropRecommendTestGeneralForms();
    }
    void TearDown() override
    {
        // The window made active for typing goes with the host.
        QApplication::setActiveWindow(nullptr);
        fHost.reset();
        QApplication::processEvents();
        for (const char* form : {"TfrmCropActivityGeneral", "TFrmCropActivityMonitoringAndTest",
                                 "TFrmCropActivityRecommendation"})
            RegisterCropFormClass(QLatin1String(form), {});
        CropActivityFormTest::TearDown();
    }

    // A new activity of the type on the paddock, in a host of its own.
    template <class TForm> TForm* OpenNew(int16_t aType, const QString& aPaddock)
    {
        Host();
        Tick(aPaddock, true);
        return Open<TForm>(aType, 0);
    }
    void Tick(const QString& aPaddock, bool aTicked)
    {
        NodeNamed(*Main().LocationTree(), aPaddock)
            ->setCheckState(0, aTicked ? Qt::Checked : Qt::Unchecked);
    }
    static void Choose(TfrmCropActivitySelectionBase& aForm, const QString& aActivity)
    {
        const int row = aForm.ComboActivity->findText(aActivity);
        ASSERT_GE(row, 0) << aActivity.toStdString();
        aForm.ComboActivity->setCurrentIndex(row);
        emit aForm.ComboActivity->activated(row);
    }
    // Types the figure into the edit; aNext takes the focus afterwards when given.
    void Type(QLineEdit* aEdit, const QString& aText, QWidget* aNext = nullptr)
    {
        QApplication::setActiveWindow(fHost.get());
        aEdit->setFocus();
        aEdit->selectAll();
        QTest::keyClicks(aEdit, aText);
        if (aNext)
            aNext->setFocus();
        QApplication::processEvents();
    }
    double Field(const char* aField)
    {
        return Store().tblActivityHistory.FieldValue(QLatin1String(aField)).toDouble();
    }
    // The texts of the boxes shown, each its title where it has one.
    QStringList Said() const
    {
        QStringList texts;
        for (const TShownBox& box : fBoxes.Shown)
            texts << (box.Title.isEmpty() ? box.Text : box.Title);
        return texts;
    }
};
