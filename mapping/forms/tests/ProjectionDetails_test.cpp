/*
 * Works the projection form and the zone locator the way a user does, setting controls and
 * clicking buttons, then reads back the EPSG code, which controls are visible or enabled, and the
 * dialog's result. The form tests share a fixture whose viewer is passed to the forms they open,
 * so a layer added to it is what the form's reprojection search looks at. Reprojection is covered
 * from two sides: a double records how it is called and returns prepared errors, and the real
 * class is asked which layers differ. The zone locator is tested off line, without the fixture.
 */
#include "mapping/forms/qvmProjectionDetailsH.h"

#include "core/signals/mvSignalClient.h"
#include "mapping/forms/qvmUtmZoneLocatorH.h"
#include "platform/gis/GisViewer.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/MvValid.h"
#include "web/Qv.Web.InternetCheck.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Opens the form as a dialog with geographic choices. pfoOkCancel brings up the button panel, and
// pfoNoDefaults leaves the combos blank when no system is given, so a null system can be told from
// a preset one.
constexpr TProjectionFormOptions MapWindowOptions = ProjectionFormOption(pfoGeographicCs) |
                                                    ProjectionFormOption(pfoOkCancel) |
                                                    ProjectionFormOption(pfoNoDefaults);

// Compares the layers' codes, as the map's reprojection does, and records what it is asked.
class TReprojectionDouble : public IVectorLayerReprojection
{
public:
    QList<TGIS_LayerVector*>
    FindLayersWithDifferentCS(TGIS_Viewer& aViewer, const TGIS_CSCoordinateSystemPtr& aCS) override
    {
        QList<TGIS_LayerVector*> different;
        // The cast drops layers that are not vector layers. With 28356 asked for, a layer in 28355
        // is listed and one already in 28356 is not.
        for (TGIS_Layer* layer : aViewer.Layers())
            if (auto* vector = dynamic_cast<TGIS_LayerVector*>(layer);
                vector && vector->CS()->EPSG() != aCS->EPSG())
                different << vector;
        return different;
    }
    bool ReprojectAllVectorLayers(TGIS_Viewer& aViewer, const TGIS_CSCoordinateSystemPtr& aCS,
                                  QStringList& aErrors, TfrmProgress* aProgress) override
    {
        // The lock is read during the call, because the viewer is unlocked again by the time the
        // test can look at it.
        Locked = aViewer.IsLocked();
        Progress = aProgress != nullptr;
        Target = aCS->EPSG();
        // A test fills Errors beforehand. An empty list means success; with entries the call hands
        // them all back and answers false. No layer is changed in either case.
        aErrors = Errors;
        return Errors.isEmpty();
    }
    QStringList Errors;
    bool Locked = false;
    bool Progress = false;
    int Target = 0;
};

class ProjectionDetails : public ::testing::Test
{
protected:
    // Code 0 stands for no coordinate system and passes a null pointer to the form.
    std::unique_ptr<TfrmProjectionDetails> Open(TProjectionFormOptions aOptions, int aEpsg)
    {
        auto form = std::make_unique<TfrmProjectionDetails>(
            nullptr, &fViewer, aOptions, aEpsg ? TGIS_CSFactory::ByEPSG(aEpsg) : nullptr);
        // Qt's isVisible() is false for children of a window that has not been shown, so the
        // visibility checks need this call.
        form->show();
        return form;
    }
    void AddLayer(const QString& aName, int aEpsg)
    {
        auto layer = std::make_unique<TGIS_LayerVector>();
        layer->SetName(aName);
        layer->SetCS(TGIS_CSFactory::ByEPSG(aEpsg));
        // The viewer is handed the layer here, so the name and system are set first; the local
        // pointer is empty afterwards.
        fViewer.Add(std::move(layer));
    }
    // Answers the text of the validation message on display, or an empty string when the form has
    // no such panel or it is hidden, so a test can compare one string in either case.
    static QString Shown(TfrmProjectionDetails& aForm)
    {
        auto* panel = aForm.findChild<TMvValidation*>();
        return panel && panel->isVisible() ? panel->Label()->text() : QString();
    }

    // Forms receive this viewer's address. They are locals of the test bodies, so they are gone
    // before the fixture destroys it, and since each test gets a new fixture no layers carry over.
    TGIS_Viewer fViewer;
};

TEST_F(ProjectionDetails, ACommonSystemOpensOnTheCommonPageWithItsZone)
{
    // The code is split into a projection and a zone: 28355 is GDA 94 MGA, 28300 plus zone 55. The
    // form must show both parts and put them together again into the same code.
    auto form = Open(MapWindowOptions, 28355);
    EXPECT_EQ(form->tabCommon, form->pgCoordSys->currentWidget());
    EXPECT_TRUE(form->rbCommonProjectedCs->isChecked());
    EXPECT_EQ("GDA 94 MGA", form->cmbCommonProjectedCS->currentText());
    EXPECT_EQ(55, form->spnZone->value());
    EXPECT_TRUE(form->spnZone->isVisible());
    EXPECT_EQ(28355, form->CoordinateSystemEPSG());
    EXPECT_FALSE(form->CoordinateSystemChanged());
    EXPECT_TRUE(form->pnlButtons->isVisible());
    EXPECT_FALSE(form->pnlReprojection->isVisible());
    EXPECT_FALSE(form->pnlLatLongFormat->isVisible());
    // The projected radio button is the checked one, so the geographic combo is disabled.
    EXPECT_FALSE(form->cmbCommonGeographicCs->isEnabled());

    // Another zone is another system.
    form->spnZone->setValue(56);
    EXPECT_EQ(28356, form->CoordinateSystemEPSG());
    EXPECT_TRUE(form->CoordinateSystemChanged());
    // A common geographic system.
    form->SetInitialCoordinateSystem(TGIS_CSFactory::ByEPSG(4283));
    EXPECT_TRUE(form->rbCommonGeographicCs->isChecked());
    EXPECT_EQ("GDA 94", form->cmbCommonGeographicCs->currentText());
    EXPECT_EQ(4283, form->CoordinateSystemEPSG());
}

TEST_F(ProjectionDetails, ASystemThatIsNotCommonOpensOnTheWorldPage)
{
    // 7844 is a geographic system missing from the common lists, so the form has to fall back to
    // the world page and find it there by its code.
    auto form = Open(MapWindowOptions, 7844);
    EXPECT_EQ(form->tabWorld, form->pgCoordSys->currentWidget());
    // An index of -1 is Qt's "nothing selected". Both common combos must be blank and the zone 0,
    // or the common page would suggest a system that is not in use.
    EXPECT_EQ(-1, form->cmbCommonProjectedCS->currentIndex());
    EXPECT_EQ(-1, form->cmbCommonGeographicCs->currentIndex());
    EXPECT_EQ(0, form->spnZone->value());
    EXPECT_TRUE(form->rbWorldGeographicCs->isChecked());
    EXPECT_TRUE(form->cmbGeographicCS->currentText().contains("7844"));
    EXPECT_EQ(7844, form->CoordinateSystemEPSG());

    // Back on the common page, a world choice that is a common system shows there.
    form->rbWorldProjectedCs->setChecked(true);
    EXPECT_TRUE(form->cmbProjectedCS->isEnabled());
    EXPECT_FALSE(form->cmbGeographicCS->isEnabled());
    // Setting a system from code also picks the page: 7855 is 7800 plus zone 55, which the common
    // page can show as GDA2020 MGA, so the form leaves the world page.
    form->SetCoordinateSystem(TGIS_CSFactory::ByEPSG(7855));
    EXPECT_EQ(form->tabCommon, form->pgCoordSys->currentWidget());
    EXPECT_EQ("GDA2020 MGA", form->cmbCommonProjectedCS->currentText());
    EXPECT_EQ(55, form->spnZone->value());
    // Changing the page by hand must not change the system: the world page shows 7855 too, and the
    // form's code stays the same.
    form->pgCoordSys->setCurrentWidget(form->tabWorld);
    EXPECT_TRUE(form->cmbProjectedCS->currentText().contains("7855"));
    EXPECT_EQ(7855, form->CoordinateSystemEPSG());
}

TEST_F(ProjectionDetails, AZoneOutsideTheProjectionIsRefusedBesideTheSpinner)
{
    auto form = Open(MapWindowOptions, 28355);
    form->spnZone->setValue(40);
    // ValidateZone does more than answer false. It also marks the spinner through its "invalid"
    // property and shows the message that Shown reads below.
    EXPECT_FALSE(form->ValidateZone());
    EXPECT_TRUE(form->spnZone->property("invalid").toBool());
    // OK must not close the form while the zone is refused, so a form that is still visible is the
    // proof.
    QTest::mouseClick(form->btnOk, Qt::LeftButton);
    EXPECT_TRUE(form->isVisible());
    // The panel shows the message's three lines.
    EXPECT_EQ("Please set the map's zone.\n(Use the \"Which Zone Am I In?\" button if you are "
              "unsure\nwhich zone your project is in).",
              Shown(*form));
    // Cancel is not held up by the refused zone.
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(QDialog::Rejected, form->result());

    // The new form is built before the assignment destroys the old one, so for a moment two forms
    // share the viewer.
    form = Open(MapWindowOptions, 28355);
    form->spnZone->setValue(54);
    QTest::mouseClick(form->btnOk, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(QDialog::Accepted, form->result());
}

TEST_F(ProjectionDetails, PseudoMercatorHasNoZone)
{
    auto form = Open(MapWindowOptions, 28355);
    form->cmbCommonProjectedCS->setCurrentText("WGS 84 Pseudo Mercator");
    EXPECT_FALSE(form->spnZone->isVisible());
    EXPECT_FALSE(form->btnWhichZone->isVisible());
    // The zone is hidden but not cleared. That is why going back to a zoned projection below gives
    // 7855, the new projection with the old zone 55, without asking again.
    EXPECT_EQ(55, form->spnZone->value());
    EXPECT_EQ(3857, form->CoordinateSystemEPSG());
    // With no zone in play there is nothing to refuse, so the check passes.
    EXPECT_TRUE(form->ValidateZone());
    form->cmbCommonProjectedCS->setCurrentText("GDA2020 MGA");
    EXPECT_TRUE(form->spnZone->isVisible());
    EXPECT_EQ(7855, form->CoordinateSystemEPSG());
}

TEST_F(ProjectionDetails, WithoutASystemTheFormOffersItsDefaultsUnlessToldNot)
{
    // Without pfoNoDefaults a missing system is replaced by presets on both combos. The projected
    // one is in force, hence 3857.
    auto form = Open(ProjectionFormOption(pfoGeographicCs), 0);
    EXPECT_EQ("WGS 84 Pseudo Mercator", form->cmbCommonProjectedCS->currentText());
    EXPECT_EQ("GDA 94", form->cmbCommonGeographicCs->currentText());
    EXPECT_EQ(3857, form->CoordinateSystemEPSG());
    EXPECT_FALSE(form->pnlButtons->isVisible());

    form = Open(MapWindowOptions, 0);
    EXPECT_EQ(-1, form->cmbCommonProjectedCS->currentIndex());
    // A blank form answers a null system, and since it also started with none this does not count
    // as a change.
    EXPECT_EQ(nullptr, form->CoordinateSystem());
    EXPECT_FALSE(form->CoordinateSystemChanged());

    // Without geographic choices the geographic controls are hidden and projected is checked.
    form = Open(ProjectionFormOption(pfoLatLongFormat), 0);
    EXPECT_FALSE(form->rbCommonGeographicCs->isVisible());
    EXPECT_FALSE(form->cmbGeographicCS->isVisible());
    EXPECT_TRUE(form->rbCommonProjectedCs->isChecked());
    EXPECT_TRUE(form->cmbCommonProjectedCS->isEnabled());
    EXPECT_TRUE(form->pnlLatLongFormat->isVisible());
    EXPECT_EQ(3, form->cmbLatLonFormat->count());
    EXPECT_EQ("ddd°mm'ss.ss\"", form->cmbLatLonFormat->itemText(0));
}

TEST_F(ProjectionDetails, ReprojectionIsOfferedOnlyWhereALayerDiffers)
{
    AddLayer("Paddocks", 28355);
    AddLayer("Dams", 28355);
    auto reprojection = std::make_shared<TReprojectionDouble>();
    QStringList shown;
    // Replaces the task dialog: it collects the label texts and answers mrOk at once, so no test
    // waits for a user. One entry in "shown" is one dialog.
    SetTaskDialogRunner([&](QDialog& aDialog) {
        QStringList texts;
        for (const QLabel* label : aDialog.findChildren<QLabel*>())
            texts << label->text();
        shown << texts.join('|');
        return int(mrOk);
    });
    TNewSignalClient listener;
    QStringList announced;
    // Each signal is kept as key, text and value in the order received. An empty text leaves two
    // spaces, as in "qvMLCh  0".
    listener.SetOnSignalChange([&](TNewSignalClient*, const QString& aKey, const QString& aText,
                                   int32_t aValue, const TObjectPtr&) {
        announced << QStringLiteral("%1 %2 %3").arg(aKey, aText).arg(aValue);
    });
    // The listener registers the three keys whose order is checked below.
    for (const char* key : {"qvOC", "qvMLCh", "qvMLC"})
        listener.RegisterKey(QString::fromLatin1(key));

    auto form = Open(
        ProjectionFormOption(pfoReprojectionPanel) | ProjectionFormOption(pfoGeographicCs), 28355);
    // The double is shared with the form, so the test can read its records after the click and
    // change its errors between clicks.
    form->SetLayerReprojection(reprojection);
    EXPECT_TRUE(form->pnlReprojection->isVisible());
    // Both layers are in 28355 like the form, so there is nothing to reproject. Moving to zone 56
    // makes the form's code 28356, and then both differ.
    EXPECT_FALSE(form->btnReprojectVectorLayers->isEnabled());
    EXPECT_FALSE(form->lblReprojectVectorLayersDecription->isEnabled());
    form->spnZone->setValue(56);
    EXPECT_TRUE(form->btnReprojectVectorLayers->isEnabled());
    // A zone out of range or a geographic system cannot be reprojected to.
    form->spnZone->setValue(40);
    EXPECT_FALSE(form->btnReprojectVectorLayers->isEnabled());
    form->spnZone->setValue(56);
    form->rbCommonGeographicCs->setChecked(true);
    form->cmbCommonGeographicCs->setCurrentIndex(0);
    EXPECT_FALSE(form->btnReprojectVectorLayers->isEnabled());
    form->rbCommonProjectedCs->setChecked(true);
    // An assertion, since a click on a disabled button does nothing and the checks after it would
    // say little.
    ASSERT_TRUE(form->btnReprojectVectorLayers->isEnabled());

    QTest::mouseClick(form->btnReprojectVectorLayers, Qt::LeftButton);
    EXPECT_EQ(28356, reprojection->Target);
    // Locked during the call and unlocked after it: the two checks together show that the form
    // holds the lock just for the reprojection and releases it.
    EXPECT_TRUE(reprojection->Locked);
    EXPECT_TRUE(reprojection->Progress);
    EXPECT_FALSE(fViewer.IsLocked());
    // The order matters: the new system is announced first, with its code as text, and the two
    // layer signals follow.
    EXPECT_EQ(QStringList({"qvOC 28356 15", "qvMLCh  0", "qvMLC  0"}), announced);
    EXPECT_TRUE(shown.isEmpty());
    // The choice is the project's now.
    EXPECT_FALSE(form->CoordinateSystemChanged());

    // The double left the layers in 28355, so they still differ from 28356, the button is still
    // enabled and a second click reaches the double again. This time it fails: qvOC is not sent,
    // but the two layer signals are.
    reprojection->Errors = QStringList({"Dams: no conversion", "Paddocks: not saved"});
    announced.clear();
    QTest::mouseClick(form->btnReprojectVectorLayers, Qt::LeftButton);
    EXPECT_EQ(QStringList({"qvMLCh  0", "qvMLC  0"}), announced);
    // The runner refers to this test's local list, so it is removed once the last dialog has been
    // counted.
    SetTaskDialogRunner({});
    // All errors go into one dialog, one to a line under the heading, not one dialog for each.
    ASSERT_EQ(1, shown.size());
    EXPECT_TRUE(shown.at(0).contains(
        "There was a problem reprojecting at least one of the vector layers:\r\nDams: no "
        "conversion\r\nPaddocks: not saved"))
        << shown.at(0).toStdString();
}

TEST_F(ProjectionDetails, WithoutAnotherTheFormUsesTheMapProjectsOwnReprojection)
{
    AddLayer("Paddocks", 28355);
    // The label layer has another code than its layer on purpose. Asked for 28355 it differs by
    // code, yet it must not be listed, or the button would be enabled for labels alone.
    AddLayer("Paddocks_qvlabels", 28356);
    TQuorvelVectorLayerReprojection reprojection;
    const auto different = [&](int aEpsg) {
        QStringList names;
        for (TGIS_LayerVector* layer :
             reprojection.FindLayersWithDifferentCS(fViewer, TGIS_CSFactory::ByEPSG(aEpsg)))
            names << layer->Name();
        return names;
    };
    EXPECT_EQ(QStringList({"Paddocks"}), different(28356));
    EXPECT_EQ(QStringList(), different(28355)) << "label layers go with their layer";

    // SetLayerReprojection is not called, so the button's state here comes from the form's own
    // search of the viewer.
    auto form = Open(ProjectionFormOption(pfoReprojectionPanel), 28355);
    EXPECT_FALSE(form->btnReprojectVectorLayers->isEnabled());
    form->spnZone->setValue(56);
    EXPECT_TRUE(form->btnReprojectVectorLayers->isEnabled());
}

TEST(ZoneLocator, OffLineShowsTheStoredPictureWithNothingToZoom)
{
    // Checking is switched off beforehand to show that the locator turns it on for its own
    // question and puts the earlier setting back afterwards.
    TQvInternetCheck::SetEnabled(false);
    bool checkedWhileOn = false;
    TfrmZoneLocator locator(nullptr, [&] {
        checkedWhileOn = TQvInternetCheck::Enabled();
        // The check is built on an empty connection state, so it answers "not connected" whatever
        // the machine's network is doing.
        return TQvInternetCheck([] { return TQvConnectedState{}; }, [](const QString&) {})
            .IsInternetConnected();
    });
    EXPECT_TRUE(checkedWhileOn);
    EXPECT_FALSE(TQvInternetCheck::Enabled());
    // The switch is shared by the whole program, so it is turned on again for the tests that
    // follow.
    TQvInternetCheck::SetEnabled(true);
    locator.show();
    EXPECT_FALSE(locator.IsConnectedToInternet());
    EXPECT_EQ(nullptr, locator.WebMapBrowser());
    EXPECT_EQ("Zone Locator", locator.windowTitle());
    ASSERT_TRUE(locator.imgStaticZoneMap->isVisible());
    // Taken from the label, so this is the picture after scaling. Whole pixels cannot keep the
    // ratio exactly: a width of 600 needs a height of 287, which gives 2.091 against 2.093, hence
    // the tolerance.
    const QPixmap picture = locator.imgStaticZoneMap->pixmap();
    ASSERT_FALSE(picture.isNull());
    // Stretched to the form, its proportions kept.
    EXPECT_NEAR(720.0 / 344.0, double(picture.width()) / picture.height(), 0.02);
    EXPECT_GT(picture.width(), 600);
    EXPECT_FALSE(locator.btnZoomIn->isEnabled());
    EXPECT_FALSE(locator.btnZoomOut->isEnabled());
    EXPECT_TRUE(locator.btnZoomIn->text().isEmpty());
}

} // namespace
