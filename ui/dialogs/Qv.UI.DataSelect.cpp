/*
 * Lets the user pick a location and a set of books in it, and shows the details of the current one
 * before it is opened. The window keeps little data itself: selections go to the shared
 * fDataSelect, whose callbacks for locations, aliases, details and progress bring the results back
 * into the controls. A location leads to a list of aliases, the current alias leads to its
 * details, and the details decide how Open looks and whether it is enabled. Enter and double-click
 * may come before those results, so they are remembered and served when the results arrive. Every
 * way of closing passes through done, which checks an Open and saves the options.
 */
#include "ui/dialogs/Qv.UI.DataSelect.h"

#include "core/log/Qv.Log.h"
#include "core/log/Qv.MessageService.h"
#include "ui/dialogs/MvDirDlgEx.h"
#include "ui/dialogs/Qv.UI.DataNew.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The values are positions in the list that DataSelectImages builds, so a new image must be added
// at the same place in both.
enum TImage {
    imgFamily,
    imgPadlock,
    imgArchive,
    imgNewDatabase,
    imgUnknownUser,
    imgUpArrow,
    imgShield,
    imgNoEntry
};

// The 20-pixel images of the window, from the desktop's theme where it has them.
QList<QIcon> DataSelectImages()
{
    struct TImageName
    {
        const char* Theme;
        QStyle::StandardPixmap Standard;
    };
    static const TImageName names[] = {
        {"office-address-book", QStyle::SP_DirHomeIcon},
        {"changes-prevent", QStyle::SP_MessageBoxWarning},
        {"package-x-generic", QStyle::SP_DriveFDIcon},
        {"document-new", QStyle::SP_FileDialogNewFolder},
        {"dialog-question", QStyle::SP_MessageBoxQuestion},
        {"go-up", QStyle::SP_ArrowUp},
        {"security-high", QStyle::SP_VistaShield},
        {"dialog-error", QStyle::SP_MessageBoxCritical},
    };
    QList<QIcon> images;
    // The second argument is the fallback: a desktop theme without the named icon gives the
    // standard icon of the application's style instead.
    for (const TImageName& name : names)
        images << QIcon::fromTheme(QLatin1String(name.Theme),
                                   QApplication::style()->standardIcon(name.Standard));
    return images;
}

const QString DamagedText = QStringLiteral("Damaged Set of Books");

QString Link(const QString& aText)
{
    // The target "#" is there just to make the label clickable; linkActivated runs the action. The
    // text is escaped because the label reads it as rich text, so an "&" or "<" in it would
    // otherwise be taken as markup.
    return QStringLiteral("<a href=\"#\">%1</a>").arg(aText.toHtmlEscaped());
}

QLabel* NewLink(QWidget* parent, const char* name, const QString& text)
{
    auto* link = new QLabel(Link(text), parent);
    link->setObjectName(QLatin1String(name));
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return link;
}

QLabel* NewLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QString LocationDisplayText(const QString& aLocation)
{
    // Everything from the first "@" on is left out of the display: "books@host" shows as "books",
    // and text without an "@" shows whole. Two locations can therefore look the same, which is why
    // the combo box also keeps the full location as item data.
    const qsizetype at = aLocation.indexOf(QLatin1Char('@'));
    return at < 0 ? aLocation : aLocation.left(at);
}

} // namespace

TQvAliasTree::TQvAliasTree(QWidget* parent)
    : QTreeWidget(parent)
{}

void TQvAliasTree::SetEmptyListMessage(const QString& aValue)
{
    fEmptyListMessage = aValue;
    // The message is not part of the tree's model, so changing it repaints nothing by itself; the
    // viewport has to be asked.
    viewport()->update();
}

void TQvAliasTree::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    // Hidden rows count as well, so the message is for a tree without rows, not for one whose rows
    // are all hidden.
    if (topLevelItemCount() > 0 || fEmptyListMessage.isEmpty())
        return;
    // Drawn on the viewport after the base class has painted, so that the base painting does not
    // cover the text.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().adjusted(4, 4, -4, -4),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, fEmptyListMessage);
}

void TQvAliasTree::keyboardSearch(const QString& search)
{
    // Every search starts over at the top and matches the start of a visible name.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        // Typed letters are not gathered into a longer search, unlike in the base class. With
        // "Archive", "Company" and "Cash", typing "c" goes to "Company", and typing it again stays
        // there.
        QTreeWidgetItem* item = topLevelItem(i);
        if (!item->isHidden() &&
            item->text(0).left(search.size()).compare(search, Qt::CaseInsensitive) == 0) {
            setCurrentItem(item);
            return;
        }
    }
}

TfrmDataSelect::TfrmDataSelect(std::shared_ptr<IQvDataSelect> aDataSelect,
                               std::shared_ptr<IQvVersion> aCurrentVersion,
                               std::shared_ptr<IQvAliasNameValidator> aAliasNameValidator,
                               IQvMsgInvalidAliasNamePtr aInvalidAliasName,
                               std::shared_ptr<IQvLaunchWebURL> aChangelog,
                               IQvOptionsPtr aQvOptions,
                               std::shared_ptr<IQuorvelSupportMode> aSupportMode, QWidget* parent)
    : TfrmMvStayOnTop(parent)
    , fDataSelect(std::move(aDataSelect))
    , fCurrentVersion(std::move(aCurrentVersion))
    , fAliasNameValidator(std::move(aAliasNameValidator))
    , fInvalidAliasName(std::move(aInvalidAliasName))
    , fChangelog(std::move(aChangelog))
    , fQvOptions(std::move(aQvOptions))
    , fSupportMode(std::move(aSupportMode))
    , fImages(DataSelectImages())
{
    // The controls come first because each callback set below writes to them, and a callback could
    // run as soon as it is registered.
    CreateControls();
    fDataSelect->SetLocationsLoadedCallback([this] { LocationsLoaded(); });
    fDataSelect->SetAliasesLoadedCallback([this] { AliasesLoaded(); });
    fDataSelect->SetAliasDetailsLoadedCallback([this] { AliasDetailsLoaded(); });
    fDataSelect->SetLoadingProgressCallback([this](int aPercent) { LoadingProgress(aPercent); });

    for (QLabel* label : {lblLocation, lblCompany, lblVersion, lblStart, lblInfo, lblProgress,
                          lblPercent, lblServerOrDataLocation})
        label->clear();
    lblServerOrDataLocation->hide();
    imgExclusiveAccessMode->hide();
    lnkNew->hide();
    cbExclusiveAccess->hide();
    pnlProgress->hide();
    imgExclusiveAccessMode->setPixmap(fImages.at(imgPadlock).pixmap(20));
    btnOpen->setEnabled(false);
    cbExclusiveAccess->setText(QStringLiteral("Open with Exclusive Access"));
    // Loading the options sets fArchiveOption, which the combo box takes over further down.
    // Without an options object the field keeps its default.
    if (fQvOptions)
        fQvOptions->LoadAll(*this, QString());
    fDataSelect->SetIgnoreArchiveStatusChanged(
        [this](bool aIgnoring) { ArchiveStatusChanged(aIgnoring); });
    // Setting the index from code does not emit activated, so this does not run SetArchiveOption.
    cbArchivedStatus->setCurrentIndex(fArchiveOption);
    ConfigureForServerMode(fDataSelect->GetServerMode());
    lnkServerModeSwitch->setVisible(fDataSelect->GetAllowServerModeSwitching());
    lnkRefreshGuestAccess->hide();
}

TfrmDataSelect::~TfrmDataSelect()
{
    // The callbacks hold a plain pointer to this window, while fDataSelect is shared and may
    // outlive it. A load that finishes later would otherwise call into a destroyed window.
    fDataSelect->SetLocationsLoadedCallback(nullptr);
    fDataSelect->SetAliasesLoadedCallback(nullptr);
    fDataSelect->SetAliasDetailsLoadedCallback(nullptr);
    fDataSelect->SetLoadingProgressCallback(nullptr);
    fDataSelect->SetIgnoreArchiveStatusChanged(nullptr);
}

void TfrmDataSelect::CreateControls()
{
    setObjectName(QStringLiteral("frmDataSelect"));
    setWindowTitle(QStringLiteral("Select Set of Books"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(624, 331);

    auto* left = new QWidget(this);
    left->setFixedWidth(350);
    lblLocation = NewLabel(left, "lblLocation");
    cbLocation = new QComboBox(left);
    cbLocation->setObjectName(QStringLiteral("cbLocation"));
    lnkRefresh = NewLink(left, "lnkRefresh", QString());
    tvAlias = new TQvAliasTree(left);
    tvAlias->setObjectName(QStringLiteral("tvAlias"));
    tvAlias->setColumnCount(1);
    tvAlias->header()->hide();
    tvAlias->setRootIsDecorated(false);
    tvAlias->setIconSize(QSize(20, 20));
    // A click on a row that is already selected starts editing its name. Rows take part when
    // FillTree marks them editable, and a finished edit arrives in tvAliasEdited.
    tvAlias->setEditTriggers(QAbstractItemView::SelectedClicked);
    cbArchivedStatus = new QComboBox(left);
    cbArchivedStatus->setObjectName(QStringLiteral("cbArchivedStatus"));
    // The order must match TDataSelectArchiveOption, because the index is cast to that type and
    // back: entry 0 is asIgnore, entry 1 asShow and entry 2 asHide.
    cbArchivedStatus->addItems({QStringLiteral("Show All"), QStringLiteral("Identify Archived"),
                                QStringLiteral("Hide Archived")});
    lnkNew = NewLink(left, "lnkNew", QStringLiteral("New Set of Books..."));
    lnkRefreshGuestAccess =
        NewLink(left, "lnkRefreshGuestAccess", QStringLiteral("Find/Refresh Client Data"));
    auto* locationRow = new QHBoxLayout;
    locationRow->addWidget(lblLocation);
    locationRow->addStretch();
    locationRow->addWidget(lnkRefresh);
    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(cbArchivedStatus);
    bottomRow->addStretch();
    auto* bottomLinks = new QVBoxLayout;
    bottomLinks->addWidget(lnkNew, 0, Qt::AlignRight);
    bottomLinks->addWidget(lnkRefreshGuestAccess, 0, Qt::AlignRight);
    bottomRow->addLayout(bottomLinks);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->addLayout(locationRow);
    leftLayout->addWidget(cbLocation);
    leftLayout->addWidget(tvAlias);
    leftLayout->addLayout(bottomRow);

    auto* right = new QWidget(this);
    right->setAutoFillBackground(true);
    QPalette white = right->palette();
    white.setColor(QPalette::Window, Qt::white);
    right->setPalette(white);
    pnlBooksInfo = new QWidget(right);
    pnlBooksInfo->setObjectName(QStringLiteral("pnlBooksInfo"));
    lblCompany = NewLabel(pnlBooksInfo, "lblCompany");
    lblVersion = NewLabel(pnlBooksInfo, "lblVersion");
    lblStart = NewLabel(pnlBooksInfo, "lblStart");
    lblStart->setWordWrap(true);
    pnlInvalid = new QWidget(pnlBooksInfo);
    pnlInvalid->setObjectName(QStringLiteral("pnlInvalid"));
    imgInvalid = NewLabel(pnlInvalid, "imgInvalid");
    memInvalid = new QPlainTextEdit(pnlInvalid);
    memInvalid->setObjectName(QStringLiteral("memInvalid"));
    memInvalid->setReadOnly(true);
    memInvalid->setFrameShape(QFrame::NoFrame);
    auto* invalidLayout = new QHBoxLayout(pnlInvalid);
    invalidLayout->setContentsMargins(0, 0, 0, 0);
    invalidLayout->addWidget(imgInvalid, 0, Qt::AlignTop);
    invalidLayout->addWidget(memInvalid);
    pnlInfo = new QWidget(pnlBooksInfo);
    pnlInfo->setObjectName(QStringLiteral("pnlInfo"));
    imgInfo = NewLabel(pnlInfo, "imgInfo");
    lblInfo = NewLabel(pnlInfo, "lblInfo");
    lnkWhatsNew = NewLink(pnlInfo, "lnkWhatsNew", QStringLiteral("What's New?"));
    auto* infoLayout = new QHBoxLayout(pnlInfo);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    infoLayout->addWidget(imgInfo);
    infoLayout->addWidget(lblInfo);
    infoLayout->addStretch();
    infoLayout->addWidget(lnkWhatsNew);
    auto* booksLayout = new QVBoxLayout(pnlBooksInfo);
    booksLayout->addWidget(lblCompany);
    booksLayout->addWidget(lblVersion);
    booksLayout->addWidget(pnlInfo);
    booksLayout->addWidget(pnlInvalid);
    booksLayout->addWidget(lblStart);
    booksLayout->addStretch();
    pnlInfo->hide();
    pnlInvalid->hide();
    pnlCheckBoxes = new QWidget(right);
    pnlCheckBoxes->setObjectName(QStringLiteral("pnlCheckBoxes"));
    cbExclusiveAccess = new QCheckBox(pnlCheckBoxes);
    cbExclusiveAccess->setObjectName(QStringLiteral("cbExclusiveAccess"));
    imgExclusiveAccessMode = NewLabel(pnlCheckBoxes, "imgExclusiveAccessMode");
    auto* checkLayout = new QHBoxLayout(pnlCheckBoxes);
    checkLayout->addWidget(cbExclusiveAccess);
    checkLayout->addWidget(imgExclusiveAccessMode);
    checkLayout->addStretch();
    pnlProgress = new QWidget(right);
    pnlProgress->setObjectName(QStringLiteral("pnlProgress"));
    lblProgress = NewLabel(pnlProgress, "lblProgress");
    lblPercent = NewLabel(pnlProgress, "lblPercent");
    pbarProgress = new QProgressBar(pnlProgress);
    pbarProgress->setObjectName(QStringLiteral("pbarProgress"));
    pbarProgress->setTextVisible(false);
    auto* progressLayout = new QVBoxLayout(pnlProgress);
    progressLayout->addWidget(lblProgress);
    progressLayout->addWidget(pbarProgress);
    progressLayout->addWidget(lblPercent, 0, Qt::AlignRight);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(pnlBooksInfo);
    rightLayout->addWidget(pnlProgress);
    rightLayout->addStretch();
    rightLayout->addWidget(pnlCheckBoxes);

    lnkServerModeSwitch = NewLink(this, "lnkServerModeSwitch", QString());
    lblServerOrDataLocation = NewLabel(this, "lblServerOrDataLocation");
    btnOpen = new QToolButton(this);
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    btnOpen->setText(QStringLiteral("Open"));
    btnOpen->setToolButtonStyle(Qt::ToolButtonTextOnly);
    mnuOpen = new QMenu(btnOpen);
    QAction* force = mnuOpen->addAction(QStringLiteral("&Force Data Upgrade"));
    force->setObjectName(QStringLiteral("mnuForceDataUpgrade"));
    // Needs both btnOpen and mnuOpen, so it follows their creation.
    SetOpenDropDown(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);

    auto* panes = new QHBoxLayout;
    panes->addWidget(left);
    panes->addWidget(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lnkServerModeSwitch);
    bottom->addWidget(lblServerOrDataLocation, 1);
    // Without the support-mode label the spare width goes here, not to the buttons.
    bottom->addStretch();
    bottom->addWidget(btnOpen);
    bottom->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panes, 1);
    layout->addLayout(bottom);

    connect(cbLocation, &QComboBox::activated, this, [this](int i) { cbLocationActivated(i); });
    connect(lnkRefresh, &QLabel::linkActivated, this, [this] { lnkRefreshClick(); });
    connect(lnkNew, &QLabel::linkActivated, this, [this] { lnkNewClick(); });
    connect(lnkRefreshGuestAccess, &QLabel::linkActivated, this,
            [this] { lnkRefreshGuestAccessClick(); });
    connect(lnkServerModeSwitch, &QLabel::linkActivated, this,
            [this] { lnkServerModeSwitchClick(); });
    // The changelog service is optional; without it the link does nothing.
    connect(lnkWhatsNew, &QLabel::linkActivated, this, [this] {
        if (fChangelog)
            TellWhenNotOpened(fChangelog->ChangeLog(), QStringLiteral("the What's New page"));
    });
    // activated is emitted for a user's choice and not for setCurrentIndex, so code can bring the
    // box in line without starting this handler.
    connect(cbArchivedStatus, &QComboBox::activated, this,
            [this](int i) { SetArchiveOption(static_cast<TDataSelectArchiveOption>(i)); });
    connect(cbExclusiveAccess, &QCheckBox::clicked, this, [this] { cbExclusiveAccessClick(); });
    // fFilling is set while code rebuilds or repaints rows. Without the check, clearing the tree
    // could change the selected alias in the middle of a refill.
    connect(tvAlias, &QTreeWidget::currentItemChanged, this, [this] {
        if (!fFilling)
            tvAliasFocusChanged();
    });
    connect(tvAlias, &QTreeWidget::itemDoubleClicked, this, [this] { tvAliasDblClick(); });
    // itemChanged also fires for icons, tooltips and flags set by code, so fFilling keeps those
    // changes from being taken for a rename by the user.
    connect(tvAlias, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (!fFilling)
            tvAliasEdited(item);
    });
    connect(btnOpen, &QToolButton::clicked, this, [this] { done(1); });
    // A forced upgrade asks for exclusive access too, and both settings must be in place before
    // done(1) checks the selection and closes.
    connect(force, &QAction::triggered, this, [this] {
        fDataSelect->SetForceDataUpgrade(true);
        fDataSelect->SetExclusiveAccess(true);
        done(1);
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
}

std::vector<TOptionDescriptor> TfrmDataSelect::OptionDescriptors()
{
    // The stored names follow the order of the enum values, since the field behind them is the
    // integer fArchiveOption. The names are what saved options refer to, so changing one affects
    // settings that are already stored.
    return {OptionField(OptionAttribute(QStringLiteral("Suite"), TOptionType::otUserCommon,
                                        QStringLiteral("DataSelectArchiveOption"),
                                        QStringLiteral("asIgnore")),
                        TTypeInfo::Enum(QStringLiteral("TDataSelectArchiveOption"),
                                        {QStringLiteral("asIgnore"), QStringLiteral("asShow"),
                                         QStringLiteral("asHide")}),
                        fArchiveOption)};
}

bool TfrmDataSelect::Remote() const
{
    return fDataSelect->GetServerMode() == TDbServerMode::smRemote;
}

bool TfrmDataSelect::Embedded() const
{
    return fDataSelect->GetServerMode() == TDbServerMode::smEmbedded;
}

void TfrmDataSelect::FormBaseShow()
{
    TfrmMvStayOnTop::FormBaseShow();
    QFont company = font();
    company.setPointSizeF(font().pointSizeF() + 2);
    lblCompany->setFont(company);
    QPalette grey = lblVersion->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    lblVersion->setPalette(grey);
    // The location beside the buttons is shown in support mode only; a missing support-mode object
    // counts as switched off.
    lblServerOrDataLocation->setVisible(fSupportMode && fSupportMode->IsSupportMode());
    // The split button is at least the size of the push button beside it.
    btnOpen->setMinimumSize(btnCancel->sizeHint());
}

void TfrmDataSelect::keyPressEvent(QKeyEvent* event)
{
    // Open is a split button, which cannot be the default button: Enter takes the path of a
    // double-click, which also waits for details that are still loading.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the numeric keypad carries KeypadModifier, so that bit is masked out first. Enter
    // together with Shift, Ctrl or Alt goes on to the base class.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Cancel comes first, so Enter on a focused Cancel does not open the current books.
        // Without a current row, Enter is remembered if the list is still loading and otherwise
        // ignored; either way it does not reach the base class.
        if (focusWidget() == btnCancel)
            btnCancel->click();
        else if (tvAlias->currentItem())
            tvAliasDblClick();
        else if (fDataSelect->GetAliasesLoading())
            SetEnterAwaitsAliases(true);
        return;
    }
    TfrmMvStayOnTop::keyPressEvent(event);
}

void TfrmDataSelect::ConfigureForServerMode(std::optional<TDbServerMode> aMode)
{
    // Resets location, alias and combo box before the texts change. The mode comes in as an
    // argument because lnkServerModeSwitchClick calls this while fDataSelect still reports the old
    // mode. An empty mode takes the single-user branch.
    SelectLocation(QString());
    lblStart->clear();
    if (aMode == TDbServerMode::smRemote) {
        lblLocation->setText(QStringLiteral("Quorvel Server"));
        lnkServerModeSwitch->setText(Link(QStringLiteral("Switch to Single-User...")));
        cbLocation->setPlaceholderText(QStringLiteral("Choose Server..."));
        lnkRefresh->setText(Link(QStringLiteral("refresh")));
        lnkNew->hide();
        lblStart->setText(QStringLiteral("To begin, please select a Quorvel server."));
    } else {
        lblLocation->setText(QStringLiteral("Location Containing Sets of Books"));
        lnkServerModeSwitch->setText(Link(QStringLiteral("Switch to Multi-User...")));
        cbLocation->setPlaceholderText(QStringLiteral("Choose Location..."));
        cbExclusiveAccess->hide();
        imgExclusiveAccessMode->hide();
        lnkRefresh->setText(Link(QStringLiteral("browse...")));
        lblStart->setText(QStringLiteral("To begin, please select a folder."));
    }
}

void TfrmDataSelect::SelectLocation(const QString& aLocation)
{
    // The alias belongs to the location being left, so it is dropped before the new location is
    // set.
    SelectAlias(QString());
    // Compared before SetLocation, since afterwards the two would be equal. Choosing the same
    // location again keeps the list and a waiting Enter, and does not bring up "Loading...".
    const bool changed = aLocation != fDataSelect->GetLocation();
    if (changed) {
        SetEnterAwaitsAliases(false);
        tvAlias->SetEmptyListMessage(QStringLiteral("Loading..."));
    }
    fDataSelect->SetLocation(aLocation);
    cbLocation->setCurrentIndex(cbLocation->findText(LocationDisplayText(aLocation)));
    // An empty location means nothing is chosen: the list and the combo box are emptied, and links
    // that need a location are hidden. Later lines can rely on a real location.
    if (aLocation.trimmed().isEmpty()) {
        tvAlias->clear();
        cbLocation->clear();
        lnkNew->hide();
        lnkRefreshGuestAccess->hide();
        return;
    }
    lblServerOrDataLocation->setText(aLocation);
    lnkNew->setVisible(Embedded());
    lnkRefreshGuestAccess->setVisible(fDataSelect->GetIsLiveModeWithGuestAccess());
    // Rows and panels of the previous location are removed at once rather than when the new list
    // arrives, so they cannot be mistaken for the contents of the new location.
    if (changed) {
        tvAlias->clear();
        UpdateStartText(true);
        pnlInfo->hide();
        pnlInvalid->hide();
    }
}

void TfrmDataSelect::cbLocationActivated(int aIndex)
{
    // The full location comes from the item data, as the visible text may be shortened at an "@".
    const QString location = cbLocation->itemData(aIndex).toString();
    if (location != fDataSelect->GetLocation())
        SelectLocation(location);
}

void TfrmDataSelect::UpdateStartText(bool aHideCheckBoxes)
{
    if (!fDataSelect->GetLocation().isEmpty())
        lblStart->setText(QStringLiteral("Please select a set of books on the left."));
    else if (Remote())
        lblStart->setText(QStringLiteral("To begin, please select a Quorvel server."));
    else
        lblStart->setText(QStringLiteral("To begin, please select a folder."));
    // The hint gives way as soon as an alias is chosen; its place is then taken by the company and
    // version labels, which the caller fills after this reset.
    lblStart->setVisible(fDataSelect->GetAlias().isEmpty());
    pnlCheckBoxes->setVisible(!aHideCheckBoxes);
    lblCompany->clear();
    lblVersion->clear();
}

void TfrmDataSelect::btnSelectFolderClick()
{
    TfrmSelectDirectoryEx picker(this, true);
    // The picker starts in the current location. Any result other than 1 leaves everything as it
    // was.
    picker.SetDirectory(fDataSelect->GetLocation());
    if (picker.exec() != 1)
        return;
    const QString folder = picker.Directory();
    // A folder that is already listed is selected instead of being added a second time.
    for (int i = 0; i < cbLocation->count(); ++i)
        if (cbLocation->itemData(i).toString() == folder) {
            SelectLocation(folder);
            // SelectLocation finds the entry by its visible text, which may fit several entries.
            // Setting the index again picks the one whose full location matched.
            cbLocation->setCurrentIndex(i);
            return;
        }
    // A negative index means the folder was not added, so it does not enter the combo box either.
    if (fDataSelect->AddLocation(folder) < 0)
        return;
    // The entry must be in the box before SelectLocation looks it up by its text.
    cbLocation->addItem(LocationDisplayText(folder), folder);
    SelectLocation(folder);
}

void TfrmDataSelect::lnkRefreshClick()
{
    // The same link serves both modes: with a server it drops the selection and searches again,
    // otherwise it opens the folder picker.
    if (Remote()) {
        SelectLocation(QString());
        fDataSelect->Refresh();
    } else {
        btnSelectFolderClick();
    }
}

void TfrmDataSelect::LocationsLoaded()
{
    tvAlias->SetEmptyListMessage(QString());
    tvAlias->clear();
    cbLocation->clear();
    for (int i = 0; i < fDataSelect->GetLocationCount(); ++i) {
        const QString location = fDataSelect->GetLocations(i);
        cbLocation->addItem(LocationDisplayText(location), location);
    }
    // The rebuilt combo box has lost its selection. Passing the location that fDataSelect already
    // holds restores it without counting as a change.
    if (!fDataSelect->GetLocation().isEmpty())
        SelectLocation(fDataSelect->GetLocation());
}

void TfrmDataSelect::FillTree()
{
    // Clearing and filling emit current-item and item-changed signals; the flag keeps them from
    // selecting aliases or starting renames.
    fFilling = true;
    tvAlias->clear();
    const bool hideArchived = ArchiveOption() == TDataSelectArchiveOption::asHide &&
                              !fDataSelect->GetIgnoreArchiveStatus();
    for (int i = 0; i < fDataSelect->GetAliasCount(); ++i) {
        // The tree owns the item and appends it. Each alias gets a row, archived ones included, so
        // row i stays alias i, which the handlers rely on when they turn a row into an alias.
        auto* item = new QTreeWidgetItem(tvAlias, {fDataSelect->GetAliases(i)});
        int image = imgFamily;
        // The first matching state wins, so a row that is both damaged and archived shows the
        // no-entry image. An alias that is none of these and is owned keeps imgFamily.
        if (fDataSelect->GetAliasDamaged(i))
            image = imgNoEntry;
        else if (fDataSelect->GetAliasLocked(i))
            image = imgPadlock;
        else if (fDataSelect->GetAliasArchived(i))
            image = imgArchive;
        else if (fDataSelect->GetAliasEmpty(i))
            image = imgNewDatabase;
        else if (!fDataSelect->GetAliasOwned(i))
            image = imgUnknownUser;
        SetNodeImage(*item, image);
        if (fDataSelect->GetAliasRenameAllowed())
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        // Archived rows are hidden rather than left out, so ApplyArchiveOption can show them again
        // without a reload.
        item->setHidden(hideArchived && fDataSelect->GetAliasArchived(i));
    }
    fFilling = false;
}

void TfrmDataSelect::SetNodeImage(QTreeWidgetItem& aItem, int aImage)
{
    aItem.setIcon(0, fImages.at(aImage));
    // The image number is stored beside the icon, because an icon cannot be turned back into its
    // position in fImages. The tooltip is set each time so that an earlier damage note disappears.
    aItem.setData(0, ImageIndexRole, aImage);
    aItem.setToolTip(0, aImage == imgNoEntry ? DamagedText : QString());
}

void TfrmDataSelect::AliasesLoaded()
{
    // Undoes what lnkRefreshGuestAccessClick set up: the progress panel goes, the details come
    // back and Cancel works again.
    pnlProgress->hide();
    lblPercent->clear();
    lblPercent->hide();
    pnlBooksInfo->show();
    btnCancel->setEnabled(true);
    // Takes away "Loading..." first; the checks below set a new text if the location is missing or
    // holds no books.
    tvAlias->SetEmptyListMessage(QString());
    FillTree();
    ShowAliasDetails();
    const int count = fDataSelect->GetAliasCount();
    const bool exists = fDataSelect->GetLocationExists();
    // The text is set before LocationNotFound opens its message, so the list behind it already
    // explains itself.
    if (!exists)
        tvAlias->SetEmptyListMessage(QStringLiteral("Location not found or doesn't exist."));
    else if (count == 0 && !fDataSelect->GetLocation().isEmpty())
        tvAlias->SetEmptyListMessage(QStringLiteral("No Valid Quorvel Books Found"));
    if (!exists)
        LocationNotFound();
    if (count > 0) {
        if (tvAlias->isEnabled())
            tvAlias->setFocus();
        // Making the first row current runs tvAliasFocusChanged, which selects that alias and asks
        // for its details.
        tvAlias->setCurrentItem(tvAlias->topLevelItem(0));
    } else if (!cbLocation->hasFocus() && cbLocation->isEnabled()) {
        cbLocation->setFocus();
    }
    // An Enter pressed before the list came is meant for the set of books it brings first.
    if (fEnterAwaitsAliases) {
        // Cleared before the double-click path starts its own busy state. The details of the first
        // row may still be loading, in which case tvAliasDblClick waits for them.
        SetEnterAwaitsAliases(false);
        if (tvAlias->currentItem())
            tvAliasDblClick();
    }
}

void TfrmDataSelect::SetEnterAwaitsAliases(bool aAwaits)
{
    // Repeated calls with the same value end here, so each BeginBusy for a waiting Enter is
    // matched by one EndBusy. Callers can pass false without checking whether anything was
    // waiting.
    if (aAwaits == fEnterAwaitsAliases)
        return;
    fEnterAwaitsAliases = aAwaits;
    aAwaits ? BeginBusy() : EndBusy();
}

void TfrmDataSelect::LocationNotFound()
{
    // Kept in a local, so that the location named in the message is also the one removed, whatever
    // happens while the message is open.
    const QString location = fDataSelect->GetLocation();
    TTaskMsgDlgParams params;
    params.Type = mtCustom;
    params.Caption = ProductMsgCaption(false);
    params.Title = QStringLiteral("Location not found.");
    params.Text =
        QStringLiteral("The Location '") + location + QStringLiteral("' could not be found.");
    params.CommonButtons = tcbCancel;
    params.Buttons = MsgBtn(mbYes);
    // Cancel is the default, so pressing Enter keeps the location in the list.
    params.DefaultResult = mrCancel;
    params.CommandLinks = true;
    params.CustomCaptions[mbYes] = QStringLiteral("Remove");
    params.Hints[mbYes] = QStringLiteral("This location will be removed from the selection list.");
    if (DoTaskMsgDlg(params) == mrYes) {
        fDataSelect->RemoveLocation(location);
        SelectLocation(QString());
    }
}

void TfrmDataSelect::AliasDetailsLoaded()
{
    // Must be cleared before ShowAliasDetails, which serves a waiting double-click only when no
    // selection is still in progress.
    fFocusChanging = false;
    ShowAliasDetails();
}

void TfrmDataSelect::LoadingProgress(int aPercent)
{
    lblPercent->setVisible(aPercent > 0);
    // At least two digits are shown: 5 becomes "05%", 42 becomes "42%" and 100 becomes "100%". At
    // 0 the label is hidden.
    lblPercent->setText(QString::asprintf("%.2d%%", aPercent));
    pbarProgress->setValue(aPercent);
}

void TfrmDataSelect::tvAliasFocusChanged()
{
    // A double-click or Enter still waiting was meant for the set of books chosen before.
    if (fDblClicked) {
        fDblClicked = false;
        EndBusy();
    }
    // Set before SelectAlias, because the details may arrive during that call and clear the flag
    // again. Setting it afterwards would leave a double-click waiting for details that had already
    // come.
    fFocusChanging = true;
    QTreeWidgetItem* item = tvAlias->currentItem();
    // The row number is used as the alias number, as FillTree adds rows in that order. With no
    // current item the index is -1 and the empty alias is selected.
    const int index = item ? tvAlias->indexOfTopLevelItem(item) : -1;
    SelectAlias(index >= 0 ? fDataSelect->GetAliases(index) : QString());
}

void TfrmDataSelect::SelectAlias(const QString& aAlias)
{
    // Open stays disabled from here until ShowAliasDetails knows whether the new alias can be
    // opened.
    btnOpen->setEnabled(false);
    fDataSelect->SetAlias(aAlias);
    if (aAlias.isEmpty()) {
        cbExclusiveAccess->hide();
        imgExclusiveAccessMode->hide();
    }
}

void TfrmDataSelect::ServeDoubleClick()
{
    // Called both at the click and when details arrive, so the one that comes last does the work.
    // While details are loading the request stays pending.
    if (!fDblClicked || fFocusChanging)
        return;
    fDblClicked = false;
    EndBusy();
    // If the alias cannot be opened, the request is dropped and the window stays, with the details
    // showing the reason.
    if (fDataSelect->CanOpenAlias())
        done(1);
}

void TfrmDataSelect::tvAliasDblClick()
{
    // The flag is set before ServeDoubleClick, which opens at once if the details are already
    // there. Otherwise AliasDetailsLoaded leads back to it.
    fDblClicked = true;
    BeginBusy();
    ServeDoubleClick();
}

void TfrmDataSelect::ShowInfo(const QString& aText, int aImage)
{
    imgInfo->setPixmap(fImages.at(aImage).pixmap(20));
    lblInfo->setText(aText);
    pnlInfo->show();
}

void TfrmDataSelect::ShowInvalid(const QString& aText)
{
    imgInvalid->setPixmap(fImages.at(imgNoEntry).pixmap(20));
    memInvalid->setPlainText(aText);
    pnlInvalid->show();
}

void TfrmDataSelect::SetOpenDropDown(bool aDropDown)
{
    // The button does not own its menu, so passing null just detaches it; mnuOpen lives on as a
    // child of the button and can be attached again.
    btnOpen->setMenu(aDropDown ? mnuOpen : nullptr);
    btnOpen->setPopupMode(aDropDown ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
}

void TfrmDataSelect::UpdateExclusiveAccessControls()
{
    cbExclusiveAccess->setVisible(Remote());
    imgExclusiveAccessMode->setVisible(Remote() && fDataSelect->GetExclusiveAccess());
}

void TfrmDataSelect::ApplyUpgradeState(bool aEarlier)
{
    // Books of an earlier version need exclusive access for the upgrade, so the box is checked and
    // locked. For current books it is cleared and unlocked, which also resets a choice made for
    // the alias selected before.
    cbExclusiveAccess->setChecked(aEarlier);
    imgExclusiveAccessMode->setVisible(aEarlier && !Embedded());
    fDataSelect->SetExclusiveAccess(aEarlier);
    SetOpenDropDown(!aEarlier);
    cbExclusiveAccess->setEnabled(!aEarlier);
    btnOpen->setText(aEarlier ? QStringLiteral("&Upgrade") : QStringLiteral("&Open"));
    if (aEarlier)
        ShowInfo(QStringLiteral("Data Upgrade Required"), imgUpArrow);
}

void TfrmDataSelect::cbExclusiveAccessClick()
{
    fDataSelect->SetExclusiveAccess(cbExclusiveAccess->isChecked());
    imgExclusiveAccessMode->setVisible(Remote() && cbExclusiveAccess->isChecked());
    if (Embedded())
        btnOpen->setEnabled(fDataSelect->GetValid());
    else
        SetOpenDropDown(cbExclusiveAccess->isChecked());
}

void TfrmDataSelect::ShowAliasDetails()
{
    // A waiting double-click comes first. If it is still pending afterwards, a selection is in
    // progress and the request is given up, so the busy state ends too.
    ServeDoubleClick();
    if (fDblClicked) {
        EndBusy();
        fDblClicked = false;
    }
    pnlInfo->hide();
    pnlInvalid->hide();
    // Decided for every alias, including those whose details are missing, since the return below
    // skips the rest.
    btnOpen->setEnabled(fDataSelect->CanOpenAlias());
    UpdateStartText(false);
    const QString alias = fDataSelect->GetAlias();
    const IQvAliasDetailsPtr details = fDataSelect->GetAliasDetails();
    if (alias.isEmpty() || !details)
        return;
    const QString versionText =
        details->GetVersion()
            ? QStringLiteral("Quorvel %1").arg(details->GetVersion()->ToDataVersionString())
            : QString();
    auto hideExclusive = [this] {
        cbExclusiveAccess->hide();
        imgExclusiveAccessMode->hide();
    };
    // The order of the tests matters: permission, lock, encryption and missing folders come before
    // validity, version and name, so the most basic obstacle is the one explained. Books that are
    // locked and also too old are shown as in use.
    if (!details->GetPermission()) {
        lblCompany->setText(QStringLiteral("Permission Error"));
        lblVersion->setText(QStringLiteral("No write permssion."));
        pnlCheckBoxes->hide();
    } else if (details->GetLocked()) {
        lblCompany->setText(QStringLiteral("Unknown"));
        lblVersion->setText(QStringLiteral("Set of books is in use."));
        pnlCheckBoxes->hide();
        ShowInfo(QStringLiteral("In Use - Exclusive Access"), imgPadlock);
    } else if (details->GetEncrypted()) {
        lblCompany->setText(QStringLiteral("Encrypted Dataset"));
        lblVersion->setText(QStringLiteral("Version Unavailable"));
        UpdateExclusiveAccessControls();
        ShowInfo(QStringLiteral("Full Encryption"), imgShield);
        // Sets the caption back, as the alias shown before may have left "&Upgrade" or "Create or
        // Restore" on the button.
        btnOpen->setText(QStringLiteral("&Open"));
    } else if (details->GetGuestDBDeleted()) {
        lblCompany->setText(QStringLiteral("Alias No Longer Exists"));
        hideExclusive();
        ShowInvalid(QStringLiteral("It may have been renamed. Click 'Find/Refresh Client Data' to "
                                   "refresh the list."));
    } else if (details->GetFolderDoesntExist()) {
        lblCompany->setText(QStringLiteral("Alias Folder No Longer Exists"));
        hideExclusive();
    } else if (details->GetDamaged()) {
        lblCompany->setText(DamagedText);
        hideExclusive();
        ShowInvalid(QStringLiteral("The set of books is damaged and cannot be opened. Restore it "
                                   "from a backup, or choose another set of books."));
        // The damage may come to light only with the details, after the list was filled, so the
        // row's image is brought up to date. Comparing the text makes sure the current row is the
        // alias these details belong to.
        if (QTreeWidgetItem* item = tvAlias->currentItem(); item && item->text(0) == alias) {
            fFilling = true;
            SetNodeImage(*item, imgNoEntry);
            fFilling = false;
        }
    } else if (!details->GetValid()) {
        lblCompany->setText(QStringLiteral("Invalid Dataset"));
        hideExclusive();
    } else if (!details->GetEmpty() && !details->GetCanUpgrade()) {
        lblCompany->setText(details->GetCompanyName());
        lblVersion->setText(versionText);
        ShowInvalid(QStringLiteral("This dataset version is too old to be upgraded directly to "
                                   "version %1. Please contact MORVANE technical support.")
                        .arg(fCurrentVersion ? fCurrentVersion->GetMajor() : 0));
    } else if (details->GetValidNameForOpen() && details->GetEmpty()) {
        lblCompany->setText(QStringLiteral("Empty set of books"));
        btnOpen->setText(QStringLiteral("Create or Restore"));
        SetOpenDropDown(false);
        hideExclusive();
    } else if (details->GetValidNameForOpen()) {
        // Comes before ApplyUpgradeState, which writes to the same info panel: for archived books
        // of an earlier version, the upgrade notice replaces "Archived".
        if (details->GetArchived())
            ShowInfo(QStringLiteral("Archived"), imgArchive);
        ApplyUpgradeState(fDataSelect->GetAliasVersionEarlier());
        lblVersion->setText(versionText);
        lblCompany->setText(details->GetCompanyName());
        pnlCheckBoxes->show();
        // Runs after ApplyUpgradeState because it reads the exclusive-access setting made there.
        // The box is shown for a server only.
        UpdateExclusiveAccessControls();
    } else {
        // What is left are books whose name cannot be used for opening, empty or not. The details
        // are still shown, so the user can see which books need renaming.
        if (details->GetEmpty()) {
            lblCompany->setText(QStringLiteral("Empty set of books"));
        } else {
            lblCompany->setText(details->GetCompanyName());
            lblVersion->setText(versionText);
        }
        cbExclusiveAccess->hide();
        ShowInvalid(QStringLiteral("The set of books name '%1' cannot be used because it contains "
                                   "invalid characters. Please rename it.")
                        .arg(alias));
    }
}

void TfrmDataSelect::SetArchiveOption(TDataSelectArchiveOption aValue)
{
    // Stored before ApplyArchiveOption, so a status callback raised from there already finds the
    // new option.
    fArchiveOption = int(aValue);
    if (cbArchivedStatus->currentIndex() != fArchiveOption)
        cbArchivedStatus->setCurrentIndex(fArchiveOption);
    ApplyArchiveOption();
}

void TfrmDataSelect::ApplyArchiveOption()
{
    const bool ignore = ArchiveOption() == TDataSelectArchiveOption::asIgnore;
    // When the service already reads or ignores the archive status as wanted, showing or hiding
    // rows is enough. Going from asShow to asHide is such a case: ignore is false on both sides,
    // and the archived rows are hidden in place.
    if (ignore == fDataSelect->GetIgnoreArchiveStatus()) {
        const bool hide = ArchiveOption() == TDataSelectArchiveOption::asHide;
        for (int i = 0; i < tvAlias->topLevelItemCount(); ++i)
            tvAlias->topLevelItem(i)->setHidden(hide && fDataSelect->GetAliasArchived(i));
        return;
    }
    // With the status ignored nothing counts as archived, so rows hidden earlier are shown before
    // the service is switched over.
    if (ignore)
        for (int i = 0; i < tvAlias->topLevelItemCount(); ++i)
            tvAlias->topLevelItem(i)->setHidden(false);
    fDataSelect->SetIgnoreArchiveStatus(ignore);
}

void TfrmDataSelect::ArchiveStatusChanged(bool aIgnoring)
{
    if (aIgnoring && ArchiveOption() != TDataSelectArchiveOption::asIgnore) {
        cbArchivedStatus->setCurrentIndex(int(TDataSelectArchiveOption::asIgnore));
    } else if (!aIgnoring && ArchiveOption() == TDataSelectArchiveOption::asIgnore) {
        // The field is set directly, not through SetArchiveOption, because the service has already
        // changed and need not be told again.
        fArchiveOption = int(TDataSelectArchiveOption::asHide);
        cbArchivedStatus->setCurrentIndex(fArchiveOption);
    }
}

void TfrmDataSelect::tvAliasEdited(QTreeWidgetItem* aItem)
{
    const int index = tvAlias->indexOfTopLevelItem(aItem);
    const QString previous = index >= 0 ? fDataSelect->GetAliases(index) : QString();
    const QString name = aItem->text(0).trimmed();
    // An edit that changes nothing but spaces around the name is not a rename.
    if (name == previous)
        return;
    // fEditText ends up empty for a name that must not be tried, and the later steps go by that.
    // An unacceptable name has had its own message here, so the rename error below is kept for
    // acceptable names whose rename failed.
    if (!fDataSelect->GetAliasRenameAllowed())
        fEditText.clear();
    else if (AcceptableAliasName(*fAliasNameValidator, name))
        fEditText = name;
    else {
        fEditText.clear();
        fInvalidAliasName->ShowInvalidAliasName();
    }
    if (!fEditText.isEmpty() && fDataSelect->RenameAliasFolder(fEditText)) {
        // Clearing the tree deletes aItem, so nothing on this path may use it afterwards. The
        // selection is dropped as well, since the old alias name no longer exists.
        tvAlias->clear();
        SelectAlias(QString());
    } else {
        if (!fEditText.isEmpty())
            ProductErrorLinkMsg(
                QStringLiteral("Could not rename set of books."),
                QStringLiteral("Either a set of books (folder) with that name "
                               "already exists, or you do not have permission in "
                               "Windows to change the set of books (folder) name."));
        // The row gets its old name back, because the alias was not renamed. The flag stops this
        // setText from arriving here again as another edit.
        fFilling = true;
        aItem->setText(0, previous);
        fFilling = false;
    }
    fEditText.clear();
}

void TfrmDataSelect::lnkNewClick()
{
    TfrmNewData dialog(this);
    dialog.SetLocation(fDataSelect->GetLocation());
    dialog.SetAlias(QString());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Both values are set before done(1), whose check looks at the state of fDataSelect. After a
    // cancelled dialog nothing has been changed.
    fDataSelect->SetNewData(true);
    fDataSelect->SetAlias(dialog.Alias());
    done(1);
}

void TfrmDataSelect::lnkRefreshGuestAccessClick()
{
    if (!Remote() || fDataSelect->GetLocation().isEmpty())
        return;
    pnlBooksInfo->hide();
    pnlProgress->show();
    lblProgress->setText(QStringLiteral("Cataloguing client datasets..."));
    // The range fits the percentages that LoadingProgress passes on.
    pbarProgress->setRange(0, 100);
    pbarProgress->setValue(0);
    // Cancel stays disabled while the refresh runs; AliasesLoaded enables it again.
    btnCancel->setEnabled(false);
    fDataSelect->RefreshGuestAccess();
}

void TfrmDataSelect::lnkServerModeSwitchClick()
{
    const TDbServerMode mode = Embedded() ? TDbServerMode::smRemote : TDbServerMode::smEmbedded;
    if (fDataSelect->GetServerMode() == mode)
        return;
    tvAlias->clear();
    cbLocation->clear();
    lnkNew->hide();
    lnkRefreshGuestAccess->hide();
    // Clears the selection under the old mode and sets the new texts before the service switches,
    // so results for the new mode arrive in a window that is already prepared.
    ConfigureForServerMode(mode);
    fDataSelect->SetServerMode(mode);
}

bool TfrmDataSelect::CheckOnOK()
{
    if (!fDataSelect->GetValid())
        return false;
    const IQvAliasDetailsPtr details = fDataSelect->GetAliasDetails();
    // Guest access matters for existing books on a live server; single-user books, empty books and
    // locations without guest access pass on validity alone.
    if (!Remote() || !details || details->GetEmpty() ||
        !fDataSelect->GetIsLiveModeWithGuestAccess())
        return true;
    const QString alias = fDataSelect->GetAlias();
    // Asked again at the moment of opening, as the owner may have withdrawn access since the list
    // was loaded. Each answer except gaPermitted shows its reason and then ends in false.
    switch (fDataSelect->GuestAccessPermissionToAlias()) {
    case TGuestAccessPermission::gaPermitted:
        return true;
    case TGuestAccessPermission::gaNotPermitted:
        ProductInfoTitleMsg(QStringLiteral("Guest access to %1 is no longer available.\nThe owner "
                                           "of the data has revoked access.")
                                .arg(alias),
                            QString(), QString(), true);
        break;
    case TGuestAccessPermission::gaUnknownExclusive:
        ProductInfoTitleMsg(QStringLiteral("Another user has opened \"") + alias +
                                QStringLiteral("\" with Exclusive Access.\n\nThis data cannot be "
                                               "opened while the other user has sole access."),
                            QString(), QString(), true);
        break;
    case TGuestAccessPermission::gaUnknownTableInUse:
        ProductInfoTitleMsg(QStringLiteral("Another user is setting guest access.\nAccess to %1 "
                                           "cannot be granted until the user completes the task.")
                                .arg(alias),
                            QString(), QString(), true);
        break;
    case TGuestAccessPermission::gaDBDirDoesNotExist:
        ProductErrorLinkMsg(
            QStringLiteral("The database directory specified for %1 could not be found.")
                .arg(alias),
            QString(), {}, false, true);
        break;
    default:
        ProductErrorLinkMsg(QStringLiteral("Unknown guest access permission status"), QString(), {},
                            false, true);
        break;
    }
    return false;
}

void TfrmDataSelect::done(int r)
{
    // Ends a waiting Enter and its busy state first, so that neither is left over when the window
    // closes or an Open is refused.
    SetEnterAwaitsAliases(false);
    if (r == 1 && !CheckOnOK()) {
        ProductInfoTitleMsg(QStringLiteral("Please select a Set of Books."), QString(), QString(),
                            true);
        // A refused Open returns before the options are saved and the base class closes the
        // window, so the user can choose again.
        return;
    }
    // Options are saved on Cancel too. A failure is logged and the window still closes, so a
    // settings problem does not keep the user from opening books.
    if (fQvOptions) {
        try {
            fQvOptions->SaveAll(*this, QString());
        } catch (const std::exception& e) {
            TQvSystemLog::WriteLog(QStringLiteral("The dataset selection window's options could "
                                                  "not be saved: %1")
                                       .arg(QString::fromUtf8(e.what())),
                                   plError);
        }
    }
    TfrmMvStayOnTop::done(r);
}

void TfrmDataSelect::reject()
{
    // Escape arrives here. It ends with the same result as the Cancel button instead of Qt's own
    // value for a rejected dialog, which is 0.
    done(2);
}
