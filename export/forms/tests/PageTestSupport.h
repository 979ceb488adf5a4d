#pragma once

// Shared by the tests of the wizard's pages: the ledger fixture on each engine with its
// accounts started, so that they have periods, and the answering of message boxes.

#include "ui/forms/tests/UiTestSupport.h"

#include "accounting/PPeriodBaseD.h"
#include "database/access/MvDB.h"
#include "database/schema/MvSchemaBuilder.h"
#include "export/tests/ExportTestSupport.h"
#include "testing/ledger/QvLedgerFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableWidget>

// Opens the editor of a grid's cell as a user does, with F2; null when none opens.
inline QLineEdit* OpenCellEditor(QTableWidget* aGrid, int aRow, int aColumn)
{
    aGrid->setCurrentCell(aRow, aColumn);
    aGrid->setFocus();
    QTest::keyClick(aGrid, Qt::Key_F2);
    // Editors of earlier cells linger until deleted later: the open one is the visible one.
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : aGrid->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    return editor;
}

// Types into a grid's cell as a user does: opens the cell's editor, types, presses Enter.
inline void TypeIntoCell(QTableWidget* aGrid, int aRow, int aColumn, const QString& aText)
{
    QLineEdit* editor = OpenCellEditor(aGrid, aRow, aColumn);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, aText);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits the editor's text through a queued call.
    QCoreApplication::processEvents();
}

// Selects a grid's cell as a user does, with a click on it.
inline void ClickCell(QTableWidget* aGrid, int aRow, int aColumn)
{
    const QRect cell = aGrid->visualRect(aGrid->model()->index(aRow, aColumn));
    QTest::mouseClick(aGrid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Types as a user does straight onto whatever has the keyboard's focus, without opening an
// editor first (the first key opens it), then presses Enter.
inline void TypeAtTheFocus(const QString& aText)
{
    for (const QChar c : aText) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "nothing takes the keys";
        QTest::keyClick(focus, c.toLatin1());
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
}

class PageFixtureTest : public DbEngineTest
{
protected:
    void SetUp() override
    {
        DbEngineTest::SetUp();
        if (IsSkipped())
            return;
        F = BuildLedgerFixture(*FDb, QCoreApplication::applicationDirPath() + "/../app/Template");
        Periods = TPeriodBase_D::CreateNewIDAccess(QString(), TReadWrite::rwReadWrite, FDb.get());
        Periods->TableOpen();
        Periods->DB_Table().Insert();
        Periods->SetSystemStart(LedgerFixtureFirstMonth());
        Periods->WriteStartPeriod();
    }
    void TearDown() override
    {
        Periods.reset();
        SetSchemaTemplateDir(QString());
        SetDataAccessTemplateDir(QString());
    }

    // Starts the account in aStart and rolls its current period on to aCurrent.
    void Start(int aAccount, TDateTime aStart, TDateTime aCurrent)
    {
        Periods->WriteAccountStart(int16_t(aAccount), aStart, 0, 0, 1);
        for (TDateTime month = aStart.IncMonth(); month <= aCurrent; month = month.IncMonth())
            Periods->OpenNextPeriod(int16_t(aAccount), 1, 0);
    }

    static TDateTime Month(int aYear, int aMonth)
    {
        return TDateTime::EncodeDate(aYear, aMonth, 1);
    }

    TLedgerFixture F;
    std::unique_ptr<TPeriodBase_D> Periods;
};
