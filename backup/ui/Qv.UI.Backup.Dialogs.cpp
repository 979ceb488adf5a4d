/*
 * Supplies the two dialog functions through which controllers reach the widgets without knowing
 * them. One runs a modal location form and copies out the choice; the other wraps a progress
 * window in a view that passes calls on to it. The window has the active window as owner, which
 * may delete it before the view goes, so the view holds it through a guarded pointer.
 */
#include "backup/ui/Qv.UI.Backup.Dialogs.h"

#include "backup/ui/Qv.UI.Backup.Progress.h"
#include "backup/ui/Suite.UI.BackupRestoreLocation.h"

#include <QApplication>
#include <QPointer>

namespace {

class TWidgetProgressView : public IBackupRestoreProgressView
{
public:
    TWidgetProgressView(const QString& aCaption, TBackupRestore aType,
                        std::shared_ptr<IBackupRestoreStageProvider> aStages)
        : fForm(new TfrmBackupRestoreProgress(QApplication::activeWindow()))
    {
        fForm->setWindowTitle(aCaption);
        fForm->SetBackupRestoreType(aType);
        fForm->SetStageProvider(std::move(aStages));
    }
    // If the owner has already deleted the window, the QPointer is null and the delete does
    // nothing.
    ~TWidgetProgressView() override { delete fForm.data(); }
    TWidgetProgressView(const TWidgetProgressView&) = delete;
    TWidgetProgressView& operator=(const TWidgetProgressView&) = delete;

    void UpdateProgress(int aTotal, int aProgress, int aStageTotal, int aStageProgress,
                        TBackupStageType aStageType, const QString& aDescription,
                        TBackupErrorListPtr aErrors) override
    {
        // A report that arrives after the window is gone is dropped.
        if (fForm)
            fForm->UpdateProgress(aTotal, aProgress, aStageTotal, aStageProgress, aStageType,
                                  aDescription, std::move(aErrors));
    }
    void SetOnOkCancelClick(std::function<void()> aHandler) override
    {
        fForm->OnOkCancelClick = std::move(aHandler);
    }
    void ShowModal() override { fForm->exec(); }
    void Close() override
    {
        // Ends the exec loop that ShowModal waits in, so that ShowModal returns to its caller.
        if (fForm)
            fForm->done(0);
    }
    bool IsVisible() const override { return fForm && fForm->isVisible(); }

private:
    QPointer<TfrmBackupRestoreProgress> fForm;
};

bool ChooseLocation(const TBackupLocationRequest& aRequest, TBackupLocationChoice& aChoice)
{
    TfrmBackupRestoreLocation dialog(QApplication::activeWindow());
    dialog.setWindowTitle(aRequest.Caption);
    dialog.SetBackupRestoreType(aRequest.Type);
    dialog.SetTitle(aRequest.Title);
    dialog.SetDescription(aRequest.Description);
    dialog.SetOkLabel(aRequest.OkLabel);
    dialog.SetLearnMoreUrl(aRequest.LearnMoreUrl);
    dialog.SetNoFoldersListedURL(aRequest.NoFoldersListedUrl);
    // aChoice is written only after the result 1, so any other way out of the dialog leaves the
    // caller's values as they were.
    if (dialog.exec() != 1)
        return false;
    aChoice.Location = dialog.Location();
    aChoice.IncludeMappingImages = dialog.IncludeMappingImages();
    return true;
}

} // namespace

TBackupControllerDialogs BackupWidgetDialogs()
{
    TBackupControllerDialogs dialogs;
    dialogs.ChooseLocation = ChooseLocation;
    dialogs.MakeProgress = [](const QString& aCaption, TBackupRestore aType,
                              std::shared_ptr<IBackupRestoreStageProvider> aStages)
        -> std::unique_ptr<IBackupRestoreProgressView> {
        // Each call makes a window of its own, which lives no longer than the returned view.
        return std::make_unique<TWidgetProgressView>(aCaption, aType, std::move(aStages));
    };
    return dialogs;
}
