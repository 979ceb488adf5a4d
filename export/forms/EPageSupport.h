#pragma once

// What the export's page forms share: the dataset they read, hints, the select-all buttons of
// their check lists and the help panel that explains a code mask.

#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;
class TDbDatabase;
class TMvCheckList;
class TMvFormBase;
class TqvCommsLayer;

// The database a form was given, else the open session's. Raises ESessionNotActive when none
// was given and no dataset is open.
TDbDatabase& ExportFormsDatabase(TDbDatabase* aGiven);

// The books a form that outlives a change of books reads: the database it was given, which the
// giver keeps open, else the open session's, which the form never holds. Once the session has
// let go of them, reaching them raises ESessionNotActive instead of a database that is gone.
class TExportBooks
{
public:
    // Raises ESessionNotActive when none was given and no dataset is open.
    explicit TExportBooks(TDbDatabase* aGiven);
    TDbDatabase& operator*() const;
    TDbDatabase* operator->() const { return &**this; }

private:
    TDbDatabase* FGiven = nullptr;
    std::weak_ptr<TqvCommsLayer> FLayer;
};

// A hint "Short|Long": the short part as tool tip, the long part as status tip.
void SetHint(QWidget* aControl, const QString& aHint);

// The editing of a code grid: a cell's editor opens on a key typed, F2 or a double click, and
// aOnText is called with the row and the text on every key typed into an editor of the grid's
// column, before the cell takes the text.
void WatchCellEditing(QTableWidget* aGrid, int aColumn,
                      std::function<void(int aRow, const QString& aText)> aOnText);

// A button of a page: Enter typed in a page's grid or list never presses it.
QPushButton* CreatePageButton(QWidget* aParent, const char* aName, const QString& aCaption,
                              const QString& aHint);

// "Select &ALL" and "Select N&ONE", which tick or untick every row of the list. None's
// accelerator is not its first letter: Alt+N is the wizard's Next.
QWidget* CreateSelectButtons(QWidget* aParent, TMvCheckList* aList);

// The hidden panel that explains the characters of a code mask. Double-clicking the mask label
// or the help text shows or hides it at the label's left and the top of aBelow; Escape in the
// help text hides it.
QWidget* CreateFormatHelp(QWidget* aParent, QLabel* aMaskLabel, QWidget* aBelow);

// A form hosted in a panel has no window of its own to see a move to a monitor of another DPI:
// the form that hosts it passes the change on.
void PassMonitorDpiChange(TMvFormBase& aForm, int aOldDpi, int aNewDpi);
