/*
 * Lets the user choose between creating new books and restoring a backup when the chosen place is
 * empty. The caller names the place with SetFolder or SetServerBooks before showing the window,
 * because the explanatory text is picked at show time. The two choices are also added on the first
 * show, with images that are loaded again when the monitor's DPI changes. After the window closes
 * with 1, GetSelection tells which choice was current.
 */
#include "ui/dialogs/Qv.UI.DataNewOptions.h"

#include "ui/controls/MvChecklist.h"
#include "ui/forms/Qv.UI.Globals.h"
#include "ui/forms/Qv.UI.HighDPI.h"
#include "ui/forms/Qv.UI.ImageNames.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The order follows the list rows that FormBaseShow adds: index 0 for creating, index 1 for
// restoring. LoadItemImages pairs them by position.
const char* const ItemImages[] = {"quorvel-mark", "usb-key-filled-export"};

} // namespace

TfrmNewDataOptions::TfrmNewDataOptions(QWidget* parent)
    : TfrmMvStayOnTop(parent)
{
    setObjectName(QStringLiteral("frmNewDataOptions"));
    setWindowTitle(QStringLiteral("Select option for new folder"));
    resize(387, 241);

    lboxSelection = new TMvCheckList(this);
    lboxSelection->setObjectName(QStringLiteral("lboxSelection"));
    lboxSelection->ShowGlyphs = true;
    lboxSelection->SetItemHeight(30);
    lboxSelection->CheckXColor = QColor(0, 128, 0);
    showFolder = new QLabel(this);
    showFolder->setObjectName(QStringLiteral("showFolder"));
    showFolder->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    memSelect = new QPlainTextEdit(this);
    memSelect->setObjectName(QStringLiteral("memSelect"));
    memSelect->setReadOnly(true);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lboxSelection);
    layout->addWidget(showFolder);
    layout->addWidget(bevel);
    layout->addWidget(memSelect);
    layout->addLayout(buttons);

    // OK ends with 1 and Cancel with 2, so a caller should compare with 1 rather than test for a
    // non-zero result.
    connect(btnOK, &QPushButton::clicked, this, [this] { done(1); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
    lboxSelection->setFocus();
}

void TfrmNewDataOptions::SetFolder(const QString& aFolder)
{
    showFolder->setText(QStringLiteral("Folder: ") + aFolder);
}

void TfrmNewDataOptions::SetServerBooks(const QString& aBooks)
{
    // FormBaseShow reads this flag to choose the server wording, so it has to be set before the
    // window is shown.
    fServerBooks = true;
    showFolder->setText(QStringLiteral("Set of books: ") + aBooks);
}

int TfrmNewDataOptions::GetSelection() const
{
    // Rows count from 0, so row 0 gives 1 and row 1 gives 2. With no current row, as before the
    // first show, currentRow is -1 and the result is 0.
    return lboxSelection->currentRow() + 1;
}

void TfrmNewDataOptions::FormBaseShow()
{
    TfrmMvStayOnTop::FormBaseShow();
    QPalette palette = memSelect->palette();
    palette.setColor(QPalette::Base, PanelColourForColourDepth());
    memSelect->setPalette(palette);
    // Filling just an empty list keeps a second show from adding the choices twice and from
    // resetting the user's selection.
    if (lboxSelection->count() == 0) {
        lboxSelection->SetFreeObjects(true);
        lboxSelection->SetMultiSelect(false);
        lboxSelection->AddItem(QStringLiteral("Create New Set of Books"));
        lboxSelection->AddItem(QStringLiteral("Restore from Backup"));
        // The images are set on existing items, so both items must have been added before this
        // call.
        LoadItemImages();
        lboxSelection->setCurrentRow(0);
    }
    // A server holds books, not folders: the user chose an empty set of books there.
    memSelect->setPlainText(
        fServerBooks ? QStringLiteral("The chosen set of books on the server is empty. You may "
                                      "either: \n"
                                      "   - Create a new set of books in it\n"
                                      "   - Restore a Quorvel data backup into it\n"
                                      "   - Cancel to choose another set of books.")
                     : QStringLiteral("The chosen folder is empty. You may either: \n"
                                      "   - Create a new set of books in this folder\n"
                                      "   - Restore a Quorvel data backup to the folder\n"
                                      "   - Cancel to choose another folder."));
}

void TfrmNewDataOptions::FormBaseAfterMonitorDpiChanged(int OldDPI, int NewDPI)
{
    TfrmMvStayOnTop::FormBaseAfterMonitorDpiChanged(OldDPI, NewDPI);
    // A DPI change can come before the first show has filled the list. LoadItemImages takes items
    // 0 and 1 without checking, so it must not run then.
    if (lboxSelection->count() == 2)
        LoadItemImages();
}

void TfrmNewDataOptions::LoadItemImages()
{
    for (int i = 0; i < 2; ++i)
        lboxSelection->item(i)->setData(
            Qt::DecorationRole,
            TDisplayScaling::ResourceImage(TResImageNames::ImageNameForDisplayScale(
                24, QLatin1String(ItemImages[i]), ScaleFactor())));
}
