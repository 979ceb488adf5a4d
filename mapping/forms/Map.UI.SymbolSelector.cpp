/*
 * Shows the symbols of a library category as icons and hands back the name of the one picked.
 * ShowModalDialog builds the form, runs it and reads its result. The constructor fills the
 * category box but loads no symbols; that happens when a one-second timer fires or the user
 * changes category. Both ways end in LoadSymbols, which gathers, sorts and draws the names and
 * notes in FFirstIndex the row of the symbol the form was given. Drawn pictures stay in imgSymbols
 * while the form lives, found by name through FImages.
 */
#include "mapping/forms/Map.UI.SymbolSelector.h"

#include "mapping/projects/Map.QvSymbol.h"
#include "platform/gis/GisSymbolLibrary.h"
#include "ui/forms/MvMeter.h"
#include "ui/forms/MvMsgBox.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// Both caption and data of the box's first entry, by which CategoryNames knows to merge the other
// categories.
const QString AllCategory = QStringLiteral("All");
constexpr int IconSize = 64;

// Library categories of no use on a farm map, letter case significant.
constexpr std::array<const char*, 42> HiddenCategories = {"Accomodation",
                                                          "Animals",
                                                          "Barrier",
                                                          "Buildings",
                                                          "Clouds",
                                                          "Culture",
                                                          "Diamonds",
                                                          "Education",
                                                          "Enviroment",
                                                          "Environment",
                                                          "Equipment",
                                                          "Facilities",
                                                          "Flags",
                                                          "Food",
                                                          "Fronts",
                                                          "Health",
                                                          "History",
                                                          "Industry",
                                                          "Interconnection",
                                                          "Line",
                                                          "Lines",
                                                          "Meteorology",
                                                          "Military",
                                                          "Money",
                                                          "Music",
                                                          "Nature",
                                                          "Nautical",
                                                          "North",
                                                          "Religion",
                                                          "Service",
                                                          "Shopping",
                                                          "Shower",
                                                          "Signals",
                                                          "Sports",
                                                          "Telecommunication",
                                                          "Topography",
                                                          "Tourism",
                                                          "Transport",
                                                          "Utilities",
                                                          "Water",
                                                          "Weather",
                                                          "WindSpeed"};

// Tests the library's own name, before any renaming: "WaterMorvane" passes although it is shown as
// "Water", while the library's "Water" is dropped.
bool IsHiddenCategory(const QString& ACategory)
{
    return std::any_of(HiddenCategories.begin(), HiddenCategories.end(),
                       [&](const char* AHidden) { return ACategory == QLatin1String(AHidden); });
}

// Keeps the runner in a function-local static and returns a reference, so that SetDialogRunner can
// replace what ShowModalDialog calls. An empty function means the dialog runs itself.
std::function<int(TfrmSymbolSelector&)>& DialogRunner()
{
    static std::function<int(TfrmSymbolSelector&)> runner;
    return runner;
}

} // namespace

// The library is held by reference and must outlive the form. The widgets and the timer are
// children of the form, which deletes them.
TfrmSymbolSelector::TfrmSymbolSelector(QWidget* AOwner, const QString& ASymbolName)
    : TMvFormBase(AOwner)
    , cboxCategory(new QComboBox(this))
    , lstSymbols(new QListWidget(this))
    , lnkClearSelection(new QLabel(this))
    , btnOk(new QPushButton(QStringLiteral("OK"), this))
    , btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
    , tmrShow(new QTimer(this))
    , FLibrary(TGIS_SymbolLibrarySVG::OpenForBrowsing())
    , FName(ASymbolName)
{
    setWindowTitle(QStringLiteral("Symbol Library"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    resize(948, 747);
    setMinimumSize(350, 250);
    SetCentredOnOwner(true);

    cboxCategory->setObjectName(QStringLiteral("cboxCategory"));
    lstSymbols->setObjectName(QStringLiteral("lstSymbols"));
    lstSymbols->setViewMode(QListView::IconMode);
    lstSymbols->setIconSize(QSize(IconSize, IconSize));
    lstSymbols->setResizeMode(QListView::Adjust);
    lstSymbols->setMovement(QListView::Static);
    lstSymbols->setWrapping(true);
    lnkClearSelection->setObjectName(QStringLiteral("lnkClearSelection"));
    lnkClearSelection->setText(QStringLiteral("<a href=\"clear\">Clear Selection</a>"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    tmrShow->setObjectName(QStringLiteral("tmrShow"));
    // A QTimer repeats unless told otherwise, so tmrShowTimer has to stop it.
    tmrShow->setInterval(1000);

    auto* category = new QLabel(QStringLiteral("Category"), this);
    category->setBuddy(cboxCategory);
    auto* top = new QHBoxLayout;
    top->addWidget(category);
    top->addWidget(cboxCategory, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lnkClearSelection);
    bottom->addStretch(1);
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lstSymbols, 1);
    layout->addLayout(bottom);

    // Renaming touches the caption alone. "Areas" is shown as "Area Fill", but the entry's data
    // stays "Areas", and lookups in the library go by the data.
    FCategoryRename.insert(QStringLiteral("Areas"), QStringLiteral("Area Fill"));
    FCategoryRename.insert(QStringLiteral("WaterMorvane"), QStringLiteral("Water"));
    cboxCategory->addItem(AllCategory, AllCategory);
    for (const QString& name : FLibrary.Categories())
        if (!IsHiddenCategory(name))
            cboxCategory->addItem(FCategoryRename.value(name, name), name);

    // Connected after the box is filled: adding the first entry moves the current index from -1 to
    // 0, which would otherwise load symbols from inside the constructor.
    connect(cboxCategory, &QComboBox::currentIndexChanged, this, [this] { LoadSymbols(); });
    // This clears the selection but not the list's current item, so btnOkClick has to read the
    // selection for the link to have an effect.
    connect(lnkClearSelection, &QLabel::linkActivated, lstSymbols, &QListWidget::clearSelection);
    connect(btnOk, &QPushButton::clicked, this, &TfrmSymbolSelector::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(lstSymbols, &QListWidget::itemDoubleClicked, this, &TfrmSymbolSelector::btnOkClick);
    connect(tmrShow, &QTimer::timeout, this, &TfrmSymbolSelector::tmrShowTimer);
    tmrShow->start();
}

TfrmSymbolSelector::~TfrmSymbolSelector() = default;

int TfrmSymbolSelector::ShowModalDialog(QWidget* AOwner, const QString& ASymbolName,
                                        QString& ASelectedSymbolName)
{
    TfrmSymbolSelector form(AOwner, ASymbolName);
    const int result = DialogRunner() ? DialogRunner()(form) : form.exec();
    // The name is also empty after OK with nothing selected, so a caller needs the result to tell
    // "no symbol wanted" from a cancelled dialog.
    ASelectedSymbolName = result == mrOk ? form.SelectedSymbolName() : QString();
    return result;
}

void TfrmSymbolSelector::SetDialogRunner(std::function<int(TfrmSymbolSelector&)> ARunner)
{
    DialogRunner() = std::move(ARunner);
}

void TfrmSymbolSelector::InstallAsSymbolChooser()
{
    TQvSymbolSVG_Tatuk::SetSelectorOpener([](const QString& AName, QString& ASelected) {
        // With no active window in the application the owner is null and the dialog has no parent.
        return ShowModalDialog(QApplication::activeWindow(), AName, ASelected);
    });
}

// The flag limits the choice of a start category to the first showing; a later showing keeps the
// category the user left.
void TfrmSymbolSelector::FormBaseShow()
{
    TMvFormBase::FormBaseShow();
    if (!FStartCategorySelected) {
        FStartCategorySelected = true;
        SelectStartCategory();
    }
}

// Names of the entry's symbols, unsorted. The first entry merges the entries after it, so a symbol
// that belongs to hidden categories alone does not appear there either.
QStringList TfrmSymbolSelector::CategoryNames(int AIndex) const
{
    const QString category = cboxCategory->itemData(AIndex).toString();
    if (AIndex != 0 || category != AllCategory)
        return FLibrary.Loop(category);
    // A symbol can sit in several categories; it is taken at its first occurrence and listed once.
    QStringList names;
    for (int i = 1; i < cboxCategory->count(); ++i)
        for (const QString& name : FLibrary.Loop(cboxCategory->itemData(i).toString()))
            if (!names.contains(name))
                names.append(name);
    return names;
}

// Orders by caption, ignoring case. Equal captions fall back to the symbol name, which keeps their
// order the same from one load to the next.
void TfrmSymbolSelector::SortNames(QStringList& ANames) const
{
    std::sort(ANames.begin(), ANames.end(), [this](const QString& A, const QString& B) {
        const int byCaption = FLibrary.Caption(A).compare(FLibrary.Caption(B), Qt::CaseInsensitive);
        return byCaption != 0 ? byCaption < 0 : A.compare(B, Qt::CaseInsensitive) < 0;
    });
}

void TfrmSymbolSelector::SelectStartCategory()
{
    // Entry 0, "All", stays chosen when no symbol was given or no offered category holds it.
    int found = 0;
    if (!FName.isEmpty()) {
        // "All" is no category of the library, so the given symbol's own category is found.
        for (int i = 0; i < cboxCategory->count(); ++i) {
            QStringList names = FLibrary.Loop(cboxCategory->itemData(i).toString());
            SortNames(names);
            // Case is ignored here as in LoadSymbols, so the category chosen is one in which
            // LoadSymbols will also mark the symbol. The first match wins.
            if (names.contains(FName, Qt::CaseInsensitive)) {
                found = i;
                break;
            }
        }
    }
    // The symbols load once the form is up, not on this choice.
    const QSignalBlocker blocker(cboxCategory);
    cboxCategory->setCurrentIndex(found);
}

// Stops the repeating timer, then queues the load, so that it runs from the event loop after this
// handler has returned.
void TfrmSymbolSelector::tmrShowTimer()
{
    tmrShow->stop();
    QMetaObject::invokeMethod(this, &TfrmSymbolSelector::ShowSelectedCategory,
                              Qt::QueuedConnection);
}

void TfrmSymbolSelector::ShowSelectedCategory()
{
    LoadSymbols();
    // LoadSymbols has just set the index; -1 means the given symbol is not in this category, and
    // the list is left without a jump.
    if (FFirstIndex >= 0) {
        QListWidgetItem* item = lstSymbols->item(FFirstIndex);
        lstSymbols->setCurrentItem(item);
        lstSymbols->setFocus();
        lstSymbols->scrollToItem(item);
    }
}

// Rebuilds the list in two passes: the first draws the pictures still lacking and reports
// progress, the second makes the items. BeginBusy and EndBusy, and the two setUpdatesEnabled
// calls, must stay paired; an early return between them would leave the list frozen.
void TfrmSymbolSelector::LoadSymbols()
{
    lstSymbols->clear();
    // Reset before the search, since rows of the former category mean nothing in the new one.
    FFirstIndex = -1;
    BeginBusy();
    TfrmProgress progress(this);
    progress.Execute(QStringLiteral("Loading Symbols"));
    lstSymbols->setUpdatesEnabled(false);

    FlstNames = CategoryNames(cboxCategory->currentIndex());
    SortNames(FlstNames);
    for (int i = 0; i < FlstNames.size(); ++i) {
        const QString& name = FlstNames.at(i);
        progress.ShowProgress(i + 1, int(FlstNames.size()));
        // Each symbol is drawn once per form. Going back to a category, or on to "All", reuses the
        // pictures.
        if (!FImages.contains(name)) {
            // The list shows opaque icons: the symbol on white.
            QImage image(IconSize, IconSize, QImage::Format_RGB888);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.drawImage(0, 0, FLibrary.Preview(name, IconSize, IconSize));
            // Painting must be finished before the image is turned into a pixmap.
            painter.end();
            imgSymbols.append(QPixmap::fromImage(image));
            // The index is that of the pixmap just appended: with 5 pictures held, the new one
            // makes 6 and is stored as 5. Nothing may be removed from imgSymbols, or the stored
            // indexes would point at the wrong pictures.
            FImages.insert(name, int(imgSymbols.size()) - 1);
        }
    }

    for (const QString& name : std::as_const(FlstNames)) {
        // Giving the list as parent appends the item, so rows follow the order of FlstNames.
        auto* item = new QListWidgetItem(QIcon(imgSymbols.at(FImages.value(name))),
                                         FLibrary.Caption(name), lstSymbols);
        // The caption is for display; the name needed by btnOkClick travels as item data.
        item->setData(Qt::UserRole, name);
        if (!FName.isEmpty() && name.compare(FName, Qt::CaseInsensitive) == 0) {
            lstSymbols->setCurrentItem(item);
            item->setSelected(true);
            FFirstIndex = lstSymbols->row(item);
            if (isActiveWindow())
                lstSymbols->scrollToItem(item);
        }
    }

    lstSymbols->setUpdatesEnabled(true);
    progress.close();
    EndBusy();
}

// Serves the OK button and a double click alike. Nothing selected still counts as OK, with an
// empty name, which is how a symbol is taken away after "Clear Selection".
void TfrmSymbolSelector::btnOkClick()
{
    const QList<QListWidgetItem*> selected = lstSymbols->selectedItems();
    FSymbol = selected.isEmpty() ? QString() : selected.first()->data(Qt::UserRole).toString();
    done(mrOk);
}
