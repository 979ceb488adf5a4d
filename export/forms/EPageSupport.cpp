/*
 * Finds the database the export pages read and builds the small widgets and editing behaviour
 * those pages share. ExportFormsDatabase resolves a database for immediate use, while TExportBooks
 * resolves it again on every access, so a form kept across sessions notices when its books are
 * gone. The helper objects made here are parented to the widgets they serve, so Qt destroys them
 * together and callers have nothing to delete.
 */
#include "export/forms/EPageSupport.h"

#include "core/base/PExceptX.h"
#include "datasets/Qv.Session.DBUtil.h"
#include "datasets/Qv.Session.h"
#include "ui/controls/MvChecklist.h"
#include "ui/forms/Mv.UI.FormBase.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

TDbDatabase& ExportFormsDatabase(TDbDatabase* aGiven)
{
    if (aGiven)
        return *aGiven;
    // This shared_ptr ends with the call, so the reference returned does not keep the layer alive.
    // Use it at once rather than storing it; TExportBooks is there for longer use.
    const std::shared_ptr<TqvCommsLayer> layer = CommsLayer();
    if (!layer || !QvSession() || QvSession()->State() != qvsActive)
        throw ESessionNotActive(QStringLiteral("Quorvel session not active"));
    return layer->Database();
}

TExportBooks::TExportBooks(TDbDatabase* aGiven)
    : FGiven(aGiven)
{
    // The first call is made only for its check: it throws when no session is active, before
    // FLayer is taken. With a given database FLayer stays empty and is not consulted.
    if (!aGiven) {
        ExportFormsDatabase(nullptr);
        FLayer = CommsLayer();
    }
}

TDbDatabase& TExportBooks::operator*() const
{
    if (FGiven)
        return *FGiven;
    // A successful lock is not enough, because other code may still hold the old layer after a
    // change of books. If FLayer locks to the first session's layer while CommsLayer() already
    // returns the second's, the comparison fails and the access throws.
    const std::shared_ptr<TqvCommsLayer> layer = FLayer.lock();
    // The comms layer and its database go when the session closes; a layer made afterwards holds
    // other books.
    if (!layer || layer != CommsLayer())
        throw ESessionNotActive(QStringLiteral("Quorvel session not active"));
    return layer->Database();
}

void SetHint(QWidget* aControl, const QString& aHint)
{
    // "Select all|Select every item listed" has its bar at 10, giving "Select all" as tool tip and
    // the rest from 11 as status tip. Without a bar both get the whole text; a leading bar leaves
    // the tool tip empty.
    const qsizetype bar = aHint.indexOf(QLatin1Char('|'));
    aControl->setToolTip(bar < 0 ? aHint : aHint.left(bar));
    aControl->setStatusTip(bar < 0 ? aHint : aHint.mid(bar + 1));
}

namespace {

class TCellTextWatcher : public QStyledItemDelegate
{
public:
    TCellTextWatcher(QTableWidget* aGrid, int aColumn,
                     std::function<void(int aRow, const QString& aText)> aOnText)
        : QStyledItemDelegate(aGrid)
        , fColumn(aColumn)
        , fOnText(std::move(aOnText))
    {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line && index.column() == fColumn) {
            const int row = index.row();
            // textEdited fires for the user's edits but not for setText, so loading the cell's
            // value into the editor reports nothing. The row is the one the editor was opened on,
            // and with the editor as context the connection ends when it closes.
            connect(line, &QLineEdit::textEdited, line,
                    [this, row](const QString& text) { fOnText(row, text); });
        }
        return editor;
    }

private:
    int fColumn;
    std::function<void(int aRow, const QString& aText)> fOnText;
};

} // namespace

void WatchCellEditing(QTableWidget* aGrid, int aColumn,
                      std::function<void(int aRow, const QString& aText)> aOnText)
{
    // A key typed on a cell, F2 or a double click opens its editor; a click never does, so that
    // a code typed after any click replaces the cell's code whole.
    aGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    // The view does not take ownership of a column delegate; the grid passed as its QObject parent
    // is what deletes it.
    aGrid->setItemDelegateForColumn(aColumn,
                                    new TCellTextWatcher(aGrid, aColumn, std::move(aOnText)));
}

QPushButton* CreatePageButton(QWidget* aParent, const char* aName, const QString& aCaption,
                              const QString& aHint)
{
    auto* button = new QPushButton(aCaption, aParent);
    button->setObjectName(QLatin1String(aName));
    button->setAutoDefault(false);
    SetHint(button, aHint);
    return button;
}

QWidget* CreateSelectButtons(QWidget* aParent, TMvCheckList* aList)
{
    auto* panel = new QWidget(aParent);
    panel->setObjectName(QStringLiteral("pnlSelect"));
    QPushButton* all = CreatePageButton(panel, "btnSelectAll", QStringLiteral("Select &ALL"),
                                        QStringLiteral("Select all|Select every item listed"));
    QPushButton* none = CreatePageButton(panel, "btnSelectNone", QStringLiteral("Select N&ONE"),
                                         QStringLiteral("Unselect all|Unselect every item listed"));
    // The list is the connection's context, so a click after the list is destroyed calls nothing.
    QObject::connect(all, &QPushButton::clicked, aList, [aList] { aList->SelectAll(true); });
    QObject::connect(none, &QPushButton::clicked, aList, [aList] { aList->SelectAll(false); });
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(all);
    layout->addWidget(none);
    layout->addStretch();
    return panel;
}

namespace {

// One filter watches both labels and is a child of the panel, so it lives exactly as long as the
// panel it shows and hides.
class TFormatHelpToggle : public QObject
{
public:
    TFormatHelpToggle(QWidget* aPanel, QLabel* aText, QLabel* aMaskLabel, QWidget* aBelow)
        : QObject(aPanel)
        , fPanel(aPanel)
        , fText(aText)
        , fMaskLabel(aMaskLabel)
        , fBelow(aBelow)
    {
        aText->installEventFilter(this);
        aMaskLabel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            // The place is worked out on each double click, as the layout may have moved the
            // labels since. x() and y() are relative to a widget's own parent, so the mask label
            // and fBelow must share the panel's parent.
            fPanel->move(fMaskLabel->x(), fBelow->y());
            fPanel->setVisible(fPanel->isHidden());
            fPanel->raise();
            return true;
        }
        // Returning true stops the key here; passed on, Escape could reach a hosting dialog and
        // close it.
        if (watched == fText && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            fPanel->hide();
            return true;
        }
        return false;
    }

private:
    QWidget* fPanel;
    QLabel* fText;
    QLabel* fMaskLabel;
    QWidget* fBelow;
};

} // namespace

QWidget* CreateFormatHelp(QWidget* aParent, QLabel* aMaskLabel, QWidget* aBelow)
{
    auto* panel = new QFrame(aParent);
    panel->setObjectName(QStringLiteral("pnlHelp"));
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    auto* text = new QLabel(panel);
    text->setObjectName(QStringLiteral("lblHelp"));
    text->setTextFormat(Qt::PlainText);
    // A label takes no focus by default, and without focus it would never receive the Escape key
    // the filter waits for.
    text->setFocusPolicy(Qt::ClickFocus);
    text->setText(
        QStringList{QStringLiteral("EXPORT FORMAT "), QStringLiteral("STRINGS"),
                    QStringLiteral("C = Required character"),
                    QStringLiteral("c = Optional character"), QStringLiteral("9 = Required number"),
                    QStringLiteral("# = Optional number"), QStringLiteral("x = Any character"),
                    QStringLiteral("Eg:"), QStringLiteral("CC wants two characters"),
                    QStringLiteral("Cc wants one or two "), QStringLiteral("characters")}
            .join(u'\n'));
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(text);
    // The panel is in no layout of its parent, so it must be sized here. The explicit hide keeps
    // it from appearing when the page is shown.
    panel->adjustSize();
    panel->hide();
    new TFormatHelpToggle(panel, text, aMaskLabel, aBelow);
    return panel;
}

namespace {

// Names the base's handler through a derived class, which may name it, so that it can be called
// on any form.
struct TDpiChangeAccess : TMvFormBase
{
    // No TDpiChangeAccess object is ever made: the struct only lends its access rights, and aForm
    // is used as it is, without a cast.
    static void Pass(TMvFormBase& aForm, int aOldDpi, int aNewDpi)
    {
        (aForm.*&TDpiChangeAccess::FormBaseAfterMonitorDpiChanged)(aOldDpi, aNewDpi);
    }
};

} // namespace

void PassMonitorDpiChange(TMvFormBase& aForm, int aOldDpi, int aNewDpi)
{
    TDpiChangeAccess::Pass(aForm, aOldDpi, aNewDpi);
}
