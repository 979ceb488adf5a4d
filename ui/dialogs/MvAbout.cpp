/*
 * Builds the about box in code and fills it through setters. The constructor creates the widgets,
 * hides several parts that have nothing to show yet and sets the scaled size; the setters then
 * write mostly straight into the labels. FormBaseShow does the work left for showing: it loads the
 * icon, reads the memory, greys the captions and decides which warehouse rows appear. The
 * warehouse owner and the book flag therefore have to be set before that step. Clicks on the
 * version and double clicks on the icon arrive through eventFilter.
 */
#include "ui/dialogs/MvAbout.h"

#include "platform/os/SystemInfo.h"

#include "core/base/MvString.h"
#include "ui/dialogs/Mv.UI.AppIcon.h"
#include "ui/forms/Mv.UI.Fonts.h"
#include "ui/forms/Qv.UI.HighDPI.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The parent owns the label, and the object name lets findChild and style sheets reach it; the
// same holds for the two helpers below.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QFrame* MakePanel(QWidget* parent, const char* name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    return panel;
}

// The button carries an icon and no text, so the hint is what tells the user its purpose, as tool
// tip and in a status bar.
QPushButton* MakeCopyButton(QWidget* parent, const char* name, const QString& hint)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFlat(true);
    button->setIcon(QIcon(TDisplayScaling::ResourceImage(QStringLiteral("clipboard-copy_2-20"))));
    button->setToolTip(hint);
    button->setStatusTip(hint);
    return button;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent)
    : TMvFormBase(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Application"));
    // With CustomizeWindowHint just the listed title bar parts are asked for: title, system menu
    // and close button, but no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    // The stretch of 1 gives spare height to the upper part; the bottom panel is added without
    // one.
    outer->addLayout(top, 1);

    imgApp = MakeLabel(this, "imgApp", QString());
    imgApp->setAlignment(Qt::AlignCenter);
    imgApp->setScaledContents(true);
    // QLabel has no signals for a press or double click, so this box watches the icon and both
    // version labels through eventFilter.
    imgApp->installEventFilter(this);
    top->addWidget(imgApp, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    top->addLayout(texts, 1);
    showApp = MakeLabel(this, "showApp", QStringLiteral("Application"));
    showVersion = MakeLabel(this, "showVersion", QStringLiteral("Version 1.00.000"));
    showVersion_Secondary = MakeLabel(this, "showVersion_Secondary", QStringLiteral("1.00.000"));
    for (QLabel* version : {showVersion, showVersion_Secondary}) {
        version->setCursor(Qt::PointingHandCursor);
        version->installEventFilter(this);
    }
    lblReserved = MakeLabel(this, "lblReserved", QStringLiteral("All rights reserved"));
    lblReserved->setAlignment(Qt::AlignRight);
    showCopyright = MakeLabel(this, "showCopyright", QString());
    showCopyright->setWordWrap(true);
    showCopyright->setMinimumHeight(35);
    lblComponents = MakeLabel(this, "lblComponents", QStringLiteral("Components"));
    memComponents = new QPlainTextEdit(this);
    memComponents->setObjectName(QStringLiteral("memComponents"));
    memComponents->setReadOnly(true);
    for (QWidget* w :
         std::initializer_list<QWidget*>{showApp, showVersion, showVersion_Secondary, lblReserved,
                                         showCopyright, lblComponents, memComponents})
        texts->addWidget(w);

    pnlDatasetId = MakePanel(this, "pnlDatasetId");
    auto* idRow = new QHBoxLayout(pnlDatasetId);
    lblDatasetIdLabel = MakeLabel(pnlDatasetId, "lblDatasetIdLabel", QStringLiteral("Dataset Id"));
    lblDatasetId = MakeLabel(pnlDatasetId, "lblDatasetId", QStringLiteral("n/a"));
    lblDatasetId->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btnCopyDatasetId = MakeCopyButton(pnlDatasetId, "btnCopyDatasetId",
                                      QStringLiteral("Copy the Dataset Id to the Clipboard"));
    idRow->addWidget(lblDatasetIdLabel);
    idRow->addWidget(lblDatasetId, 1);
    idRow->addWidget(btnCopyDatasetId);
    // The label is read at the moment of the click, so the id shown then is copied, whatever was
    // set after construction.
    connect(btnCopyDatasetId, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(lblDatasetId->text()); });
    texts->addWidget(pnlDatasetId);

    pnlDatasetEmail = MakePanel(this, "pnlDatasetEmail");
    auto* emailRow = new QHBoxLayout(pnlDatasetEmail);
    lblEmailLabel =
        MakeLabel(pnlDatasetEmail, "lblEmailLabel", QStringLiteral("Dataset Email Address"));
    lblEmail = MakeLabel(pnlDatasetEmail, "lblEmail", QStringLiteral("n/a"));
    btnCopyEmail = MakeCopyButton(pnlDatasetEmail, "btnCopyEmail",
                                  QStringLiteral("Copy the Email address to the Clipboard"));
    emailRow->addWidget(lblEmailLabel);
    emailRow->addWidget(lblEmail, 1);
    emailRow->addWidget(btnCopyEmail);
    connect(btnCopyEmail, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(lblEmail->text()); });
    texts->addWidget(pnlDatasetEmail);

    pnlWarehouse = MakePanel(this, "pnlWarehouse");
    auto* warehouse = new QGridLayout(pnlWarehouse);
    lblWarehouseOwnerLabel =
        MakeLabel(pnlWarehouse, "lblWarehouseOwnerLabel", QStringLiteral("Warehouse Owner ID"));
    lblWarehouseOwner = MakeLabel(pnlWarehouse, "lblWarehouseOwner", QString());
    lblWarehouseBookLabel =
        MakeLabel(pnlWarehouse, "lblWarehouseBookLabel", QStringLiteral("Warehouse Book ID"));
    lblWarehouseBook = MakeLabel(pnlWarehouse, "lblWarehouseBook", QString());
    warehouse->addWidget(lblWarehouseOwnerLabel, 0, 0);
    warehouse->addWidget(lblWarehouseOwner, 0, 1);
    warehouse->addWidget(lblWarehouseBookLabel, 1, 0);
    warehouse->addWidget(lblWarehouseBook, 1, 1);
    texts->addWidget(pnlWarehouse);

    pnlExtension = MakePanel(this, "pnlExtension");
    // A child widget paints its background role only with auto fill on; without it the panel would
    // not stand out in the Base colour.
    pnlExtension->setAutoFillBackground(true);
    pnlExtension->setBackgroundRole(QPalette::Base);
    // Stays hidden until SetExtendedWidth(true).
    pnlExtension->hide();
    top->addWidget(pnlExtension);

    pnlBottom = MakePanel(this, "pnlBottom");
    pnlBottom->setAutoFillBackground(true);
    auto* bottom = new QGridLayout(pnlBottom);
    lblPhys = MakeLabel(pnlBottom, "lblPhys", QStringLiteral("Available Memory"));
    showPhysical = MakeLabel(pnlBottom, "showPhysical", QString());
    lblSystemRes = MakeLabel(pnlBottom, "lblSystemRes", QStringLiteral("System Resources"));
    showResources = MakeLabel(pnlBottom, "showResources", QString());
    lblFontDetail = MakeLabel(pnlBottom, "lblFontDetail", QStringLiteral("Font"));
    showFontDetail = MakeLabel(pnlBottom, "showFontDetail", QString());
    cmdOK = new QPushButton(QStringLiteral("&Close"), pnlBottom);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { done(1); });
    bottom->addWidget(lblPhys, 0, 0);
    bottom->addWidget(showPhysical, 0, 1);
    bottom->addWidget(lblSystemRes, 1, 0);
    bottom->addWidget(showResources, 1, 1);
    bottom->addWidget(lblFontDetail, 2, 0);
    bottom->addWidget(showFontDetail, 2, 1);
    // The empty column 2 takes the spare width and pushes the Close button in column 3 to the
    // right edge.
    bottom->setColumnStretch(2, 1);
    bottom->addWidget(cmdOK, 2, 3, Qt::AlignRight | Qt::AlignBottom);
    outer->addWidget(pnlBottom);

    // The position the caller computes decides the screen; on it the box stands over its owner.
    SetCentredOnOwner(true);
    // The creation step.
    SetSecondaryVersion(QString());
    pnlDatasetId->hide();
    // The notice wraps, so its height depends on its width; a fixed width keeps the line breaks
    // the same when the box is widened.
    showCopyright->setFixedWidth(ScaleValue(410));
    // AddComponent brings the list and its heading back, AddFontDetails the font line.
    lblComponents->hide();
    memComponents->hide();
    lblSystemRes->hide();
    showResources->hide();
    lblFontDetail->hide();
    showFontDetail->hide();
    ClearComponents();
    resize(ScaleValue(500), ScaleValue(490));
}

void TfrmAbout::SetApplicationTitle(const QString& value)
{
    fApplicationTitle = value;
    setWindowTitle(QStringLiteral("About ") + value);
    showApp->setText(value);
}

void TfrmAbout::SetCopyrightNotice(const QString& value)
{
    showCopyright->setText(value);
}

void TfrmAbout::SetVersion(const QString& value)
{
    showVersion->setText(QStringLiteral("Version ") + value);
}

void TfrmAbout::SetSecondaryVersion(const QString& value)
{
    showVersion_Secondary->setText(value);
}

// A null id hides the whole panel and leaves the old text in the hidden label. Any other id is
// shown in capitals without braces, which is also the form the copy button puts on the clipboard.
void TfrmAbout::SetDatasetId(const QUuid& value)
{
    fDatasetId = value;
    pnlDatasetId->setVisible(!value.isNull());
    if (!value.isNull())
        lblDatasetId->setText(value.toString(QUuid::WithoutBraces).toUpper());
}

// Works like SetDatasetId: a blank address hides the panel and keeps the label's text. Until the
// first call the panel shows "n/a".
void TfrmAbout::SetEmail(const QString& value)
{
    pnlDatasetEmail->setVisible(!IsBlank(value));
    if (!IsBlank(value))
        lblEmail->setText(value);
}

// Adds one line, such as "Name: 1.2", and reveals the list with its heading. Lines add up until
// ClearComponents.
void TfrmAbout::AddComponent(const QString& aName, const QString& aVersion)
{
    lblComponents->show();
    memComponents->show();
    memComponents->appendPlainText(aName + QStringLiteral(": ") + aVersion);
}

// Shows the list without its heading, so a message alone does not appear under "Components".
void TfrmAbout::AddAdditionalMessage(const QString& aMsg)
{
    memComponents->show();
    memComponents->appendPlainText(aMsg);
}

// Empties the memory line and the icon along with the list. FormBaseShow fills those two again, so
// calling this before showing loses nothing but the list's lines.
void TfrmAbout::ClearComponents()
{
    memComponents->clear();
    showPhysical->clear();
    showResources->clear();
    imgApp->clear();
    imgApp->setAlignment(Qt::AlignCenter);
    imgApp->setScaledContents(true);
}

// In the normal width the text is cut to its first 18 characters. The cut is made now and not
// undone by a later widening, so call SetExtendedWidth first to get the full text. An empty value
// hides the line.
void TfrmAbout::AddFontDetails(const QString& aValue)
{
    showFontDetail->setText(ExtendedWidth() ? aValue : aValue.left(18));
    lblFontDetail->setVisible(!aValue.isEmpty());
    showFontDetail->setVisible(!aValue.isEmpty());
}

// Switches between the scaled widths 700 and 500 and shows the side panel only in the wide one;
// the height stays.
void TfrmAbout::SetExtendedWidth(bool value)
{
    pnlExtension->setVisible(value);
    resize(ScaleValue(value ? 700 : 500), height());
}

bool TfrmAbout::ExtendedWidth() const
{
    // No flag is kept: the current width decides. Exactly the scaled 500 is the normal width, so
    // the comparison has to be strict.
    return width() > ScaleValue(500);
}

void TfrmAbout::SetBookLoaded(bool value)
{
    // Only remembered here; FormBaseShow uses it to show or hide the book row.
    fBookLoaded = value;
}

void TfrmAbout::SetWarehouseOwnerID(const QString& value)
{
    lblWarehouseOwner->setText(value);
}

void TfrmAbout::SetWarehouseBookID(const QString& value)
{
    // The book row can be visible without an ID, so a blank one is spelled out. A blank owner
    // instead hides its row in FormBaseShow.
    lblWarehouseBook->setText(IsBlank(value) ? QStringLiteral("- not set -") : value);
}

void TfrmAbout::HideDatasetEmailAndWarehouse()
{
    // Measured before hiding, so that the height taken off is what the two panels asked for while
    // shown.
    const int given = pnlDatasetEmail->sizeHint().height() + pnlWarehouse->sizeHint().height();
    pnlDatasetEmail->hide();
    pnlWarehouse->hide();
    resize(width(), height() - given);
}

void TfrmAbout::FillMemory()
{
    // This system keeps no "system resources" apart from memory: the memory line says what
    // is available of the whole, as the kernel counts it.
    const QvOs::TMemoryStatus memory = QvOs::MemoryStatus();
    // Without a known total the line stays empty instead of reading "0.0 GB of 0.0 GB".
    if (memory.TotalPhysical <= 0)
        return;
    const auto gigabytes = [](qint64 bytes) {
        // Divides by 2 to the power of 30 and keeps one decimal: 8589934592 bytes read "8.0 GB".
        // The cast to double keeps the fraction.
        return QString::number(double(bytes) / (1ll << 30), 'f', 1) + QStringLiteral(" GB");
    };
    showPhysical->setText(
        QStringLiteral("%1 of %2")
            .arg(gigabytes(memory.AvailablePhysical), gigabytes(memory.TotalPhysical)));
}

// Asks for the scaled 48 or the next larger known size; a scaled value of 60 takes 64. The label
// is fixed to the size really used, because it stretches its picture to fit.
void TfrmAbout::PlaceIcon()
{
    const int size = TAppIcon::LoadIcon(imgApp, ScaleValue(48), true);
    imgApp->setFixedSize(size, size);
    imgApp->setContentsMargins(0, ScaleValue(4), 0, 0);
}

// Runs the base class's step first and the caller's handler last, so that OnFormShow finds the box
// fully arranged and can still change it.
void TfrmAbout::FormBaseShow()
{
    TMvFormBase::FormBaseShow();
    PlaceIcon();
    FillMemory();
    // The box opens with the main version, whichever of the two was left showing.
    showVersion_Secondary->hide();
    showVersion->show();
    QFont captionFont = font();
    captionFont.setPointSize(TFontScaling::ScaledSize(-1, ScaleFactor()));
    for (QLabel* caption : {lblComponents, lblDatasetIdLabel, lblEmailLabel, lblWarehouseOwnerLabel,
                            lblWarehouseBookLabel, lblPhys, lblSystemRes, lblFontDetail}) {
        caption->setFont(captionFont);
        QPalette p = caption->palette();
        // Takes the box's colour for disabled text, so the captions look muted although the labels
        // stay enabled.
        p.setColor(QPalette::WindowText, palette().color(QPalette::Disabled, QPalette::Text));
        caption->setPalette(p);
    }
    // Judged once, at this point: an owner ID set later changes the label's text but not whether
    // the row is visible.
    const bool owner = !IsBlank(lblWarehouseOwner->text());
    lblWarehouseOwnerLabel->setVisible(owner);
    lblWarehouseOwner->setVisible(owner);
    lblWarehouseBookLabel->setVisible(fBookLoaded);
    lblWarehouseBook->setVisible(fBookLoaded);
    QFont appFont = showApp->font();
    // Only the family follows the box's font; the title keeps its own size and weight.
    appFont.setFamily(font().family());
    showApp->setFont(appFont);
    if (OnFormShow)
        OnFormShow(this);
}

// A press on the visible version label swaps it for the other one, provided there is a secondary
// version. Nothing is swallowed: the base class decides on every event in the end.
bool TfrmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == showVersion || watched == showVersion_Secondary)) {
        if (!IsBlank(showVersion_Secondary->text())) {
            // isHidden tells whether the label itself was hidden, regardless of whether its window
            // is on screen. Exactly one label is shown after the swap.
            const bool primary = !showVersion->isHidden();
            showVersion->setVisible(!primary);
            showVersion_Secondary->setVisible(primary);
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == imgApp) {
        if (OnIconDblClick)
            OnIconDblClick(this);
    }
    return TMvFormBase::eventFilter(watched, event);
}
