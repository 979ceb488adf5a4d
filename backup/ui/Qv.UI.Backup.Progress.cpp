/*
 * Turns the reports of a staged backup or restore into the state of a window. SetStageProvider
 * lays out one row for each stage; each UpdateProgress call then sets the icons of all rows, and
 * the stage type decides what happens to the bars, the button and the texts. Stages count from 0,
 * and a row's state is kept in its item data, where StageImage reads it back. The latest error
 * list is held for the error window, and clicks on the main button go to OnOkCancelClick.
 */
#include "backup/ui/Qv.UI.Backup.Progress.h"

#include "backup/ui/Qv.UI.Backup.Errors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// A null list counts as having no errors.
bool HasErrors(const std::shared_ptr<IBackupRestoreErrorList>& aErrors)
{
    return aErrors && aErrors->HasErrors();
}

} // namespace

TfrmBackupRestoreProgress::TfrmBackupRestoreProgress(QWidget* aOwner)
    : TfrmMvStayOnTop(aOwner)
{
    setObjectName(QStringLiteral("frmBackupRestoreProgress"));
    // CustomizeWindowHint drops the default title bar buttons and only the title is asked for
    // again, so the title bar offers no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    SetCentredOnOwner(true);
    resize(ScaleValue(560), ScaleValue(240));

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lvStages = new QListWidget(this);
    lvStages->setObjectName(QStringLiteral("lvStages"));
    // Disabled because the rows only show state and are not for the user to select.
    lvStages->setEnabled(false);
    lvStages->setFrameShape(QFrame::NoFrame);
    lblDescription = new QLabel(this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    pbLargeFile = new QProgressBar(this);
    pbLargeFile->setObjectName(QStringLiteral("pbLargeFile"));
    // A range of 0 to 0 makes QProgressBar show its busy animation: this bar tells that a large
    // file is being written, not how far it is.
    pbLargeFile->setRange(0, 0);
    pbLargeFile->hide();
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setRange(0, 100);
    imgComplete = new QLabel(this);
    imgComplete->setObjectName(QStringLiteral("imgComplete"));
    imgComplete->hide();
    btnViewErrors = new QPushButton(QStringLiteral("View &Errors"), this);
    btnViewErrors->setObjectName(QStringLiteral("btnViewErrors"));
    btnViewErrors->hide();
    btnOkCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnOkCancel->setObjectName(QStringLiteral("btnOkCancel"));

    auto* left = new QVBoxLayout;
    left->addWidget(lblTitle);
    left->addWidget(lvStages, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnViewErrors);
    buttons->addWidget(btnOkCancel);
    auto* right = new QVBoxLayout;
    right->addWidget(lblDescription);
    right->addWidget(pbLargeFile);
    right->addWidget(pbProgress);
    right->addWidget(imgComplete, 0, Qt::AlignHCenter);
    right->addStretch();
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    // The handler is read at the click, so it can be set or replaced after construction; an empty
    // one is skipped.
    connect(btnOkCancel, &QPushButton::clicked, this, [this] {
        if (OnOkCancelClick)
            OnOkCancelClick();
    });
    connect(btnViewErrors, &QPushButton::clicked, this, [this] { btnViewErrorsClick(); });
}

void TfrmBackupRestoreProgress::SetBackupRestoreType(TBackupRestore aValue)
{
    // Setting the same type again must not put the starting description back over a later one.
    if (aValue == _backupRestoreType)
        return;
    _backupRestoreType = aValue;
    btnViewErrors->setVisible(HasErrors(_errors));
    if (aValue == TBackupRestore::brBackup) {
        // _title holds only what SetTitle was given, never the default text. A default can
        // therefore follow a change of type without replacing the caller's own title.
        if (_title.isEmpty())
            lblTitle->setText(QStringLiteral("Backing Up"));
        lblDescription->setText(QStringLiteral("Initialising..."));
    } else if (aValue == TBackupRestore::brRestore) {
        if (_title.isEmpty())
            lblTitle->setText(QStringLiteral("Restoring"));
        lblDescription->setText(QStringLiteral("Restoring"));
    }
}

QString TfrmBackupRestoreProgress::Title() const
{
    return lblTitle->text();
}

void TfrmBackupRestoreProgress::SetTitle(const QString& aValue)
{
    _title = aValue;
    lblTitle->setText(aValue);
}

void TfrmBackupRestoreProgress::SetStageProvider(
    std::shared_ptr<IBackupRestoreStageProvider> aValue)
{
    _stageProvider = std::move(aValue);
    BeginBusy();
    // Runs on every way out, an exception from the provider included, so BeginBusy is always
    // paired with EndBusy.
    const auto busy = qScopeGuard([] { EndBusy(); });
    lvStages->clear();
    const int count = _stageProvider ? _stageProvider->Count() : 0;
    for (int i = 0; i < count; ++i) {
        auto* item = new QListWidgetItem(_stageProvider->GetStage(i), lvStages);
        // Stored explicitly because missing data would read back as 0, which is siCurrent.
        item->setData(Qt::UserRole, int(siNone));
    }
    // The bar shows as busy until a report brings figures.
    if (count > 0)
        SetMarquee(true);
}

void TfrmBackupRestoreProgress::UpdateProgress(int total, int progress, int stageTotal,
                                               int stageProgress, TBackupStageType stageType,
                                               const QString& description,
                                               std::shared_ptr<IBackupRestoreErrorList> errors)
{
    // Replaced on each call, so a report with a null list drops the errors of an earlier one.
    _errors = std::move(errors);
    if (!description.trimmed().isEmpty())
        lblDescription->setText(description);
    pbLargeFile->setVisible(stageType == TBackupStageType::bstLargeFile);
    for (int i = 0; i < lvStages->count(); ++i) {
        // With four rows and stageProgress 2, rows 0 and 1 are done, row 2 is done, failed or
        // current by the stage type, and row 3 has no icon.
        if (i < stageProgress || (i == stageProgress && stageType == TBackupStageType::bstFinished))
            SetStageImage(i, siDone);
        else if (i == stageProgress && stageType == TBackupStageType::bstError)
            SetStageImage(i, siError);
        else if (i == stageProgress)
            SetStageImage(i, siCurrent);
        else
            SetStageImage(i, siNone);
    }
    switch (stageType) {
    case TBackupStageType::bstError:
        lblDescription->setStyleSheet(QStringLiteral("color: red"));
        // A full range ends the busy animation, which would otherwise go on after the failure.
        pbProgress->setRange(0, 100);
        pbProgress->setValue(0);
        btnOkCancel->setText(QStringLiteral("&Close"));
        btnOkCancel->setEnabled(true);
        btnViewErrors->setVisible(HasErrors(_errors));
        break;
    case TBackupStageType::bstProgress:
        // Leaves the busy state before the real total is set. A total of 200 with progress 50
        // shows a quarter; a total of 0 makes the range 0 to 0 again, which is the busy animation.
        SetMarquee(false);
        if (pbProgress->maximum() != total)
            pbProgress->setMaximum(total);
        pbProgress->setValue(progress);
        _taskComplete = false;
        break;
    case TBackupStageType::bstCancelling:
        SetMarquee(true);
        // Stops a second cancel while the first is under way. The error state or the end of the
        // last stage enables the button again.
        btnOkCancel->setEnabled(false);
        // Clears the icons that the loop above has just set.
        for (int i = 0; i < lvStages->count(); ++i)
            SetStageImage(i, siNone);
        break;
    case TBackupStageType::bstReverting:
        SetMarquee(true);
        lblDescription->setStyleSheet(QStringLiteral("color: red"));
        break;
    case TBackupStageType::bstFinished:
        // stageProgress counts from 0, so of four stages the last is 3, and 3 + 1 equals 4. The
        // end of stage 1 gives 2, which only marks its row as done.
        _taskComplete = stageTotal == stageProgress + 1;
        if (_taskComplete) {
            pbProgress->setRange(0, 100);
            pbProgress->setValue(100);
            // Set after the report's own description, which it replaces.
            lblDescription->setText(_backupRestoreType == TBackupRestore::brBackup
                                        ? QStringLiteral("Backup Complete")
                                        : QStringLiteral("Restore Complete"));
            btnOkCancel->setText(QStringLiteral("&OK"));
            btnOkCancel->setEnabled(true);
            imgComplete->setPixmap(
                style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(ScaleValue(64)));
            imgComplete->show();
        }
        break;
    case TBackupStageType::bstNone:
    case TBackupStageType::bstInit:
    case TBackupStageType::bstFinalising:
        SetMarquee(true);
        break;
    // The overall bar keeps its state; the second bar was already shown above.
    case TBackupStageType::bstLargeFile:
        break;
    }
}

TfrmBackupRestoreProgress::TStageImage TfrmBackupRestoreProgress::StageImage(int aIndex) const
{
    // item gives null for an index outside the list, which reads as siNone.
    const QListWidgetItem* item = lvStages->item(aIndex);
    return item ? TStageImage(item->data(Qt::UserRole).toInt()) : siNone;
}

void TfrmBackupRestoreProgress::FormBaseShow()
{
    TfrmMvStayOnTop::FormBaseShow();
    // Starts from the form's font, not the label's, so showing the form again does not make the
    // title grow further.
    QFont heading = font();
    heading.setPointSizeF(heading.pointSizeF() + 4);
    lblTitle->setFont(heading);
}

// Turning the animation off resets the range only if the bar was busy, so a maximum set from a
// report's total survives the next report.
void TfrmBackupRestoreProgress::SetMarquee(bool aOn)
{
    if (aOn)
        pbProgress->setRange(0, 0);
    else if (pbProgress->maximum() == 0)
        pbProgress->setRange(0, 100);
}

void TfrmBackupRestoreProgress::SetStageImage(int aIndex, TStageImage aImage)
{
    QListWidgetItem* item = lvStages->item(aIndex);
    item->setData(Qt::UserRole, int(aImage));
    // Indexed by the enum value, so the order must match siCurrent, siDone and siError. siNone is
    // -1 and is sorted out before the array is read.
    static const QStyle::StandardPixmap pixmaps[] = {
        QStyle::SP_ArrowRight, QStyle::SP_DialogApplyButton, QStyle::SP_MessageBoxCritical};
    item->setIcon(aImage == siNone ? QIcon() : style()->standardIcon(pixmaps[aImage]));
}

void TfrmBackupRestoreProgress::btnViewErrorsClick()
{
    TfrmBackupErrors errors(this);
    errors.SetErrorList(_errors);
    errors.exec();
}
