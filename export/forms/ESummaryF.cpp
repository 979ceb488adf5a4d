#include "export/forms/ESummaryF.h"

#include "export/forms/EOutputF.h"
#include "export/forms/EPageSupport.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmSummary::TfrmSummary(QWidget* parent)
    : TfrmPanelClient(parent)
{
    setObjectName(QStringLiteral("frmSummary"));
    lstSummary = new QTreeWidget(this);
    lstSummary->setObjectName(QStringLiteral("lstSummary"));
    lstSummary->setRootIsDecorated(false);
    lstSummary->setHeaderLabels({QStringLiteral("Condition"), QStringLiteral("Summary")});
    lstSummary->header()->resizeSection(0, 150);
    btnViewExport = new QCheckBox(QStringLiteral(" View Export &Result"), this);
    btnViewExport->setObjectName(QStringLiteral("btnViewExport"));
    SetHint(btnViewExport,
            QStringLiteral("View Export file|Open up the export file after construction"));
    // The user's choice is kept as soon as it is made, for the next export of these books.
    connect(btnViewExport, &QCheckBox::clicked, this,
            [](bool aChecked) { KeepViewResult(aChecked); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstSummary, 1);
    layout->addWidget(btnViewExport);
}

void TfrmSummary::Execute()
{
    lstSummary->clear();
    btnViewExport->setChecked(LastViewResult());
}

void TfrmSummary::AddString(const QString& aText)
{
    const qsizetype bar = aText.indexOf(QLatin1Char('|'));
    const QString condition = bar < 0 ? QString() : aText.left(bar);
    QString summary = bar < 0 ? aText : aText.mid(bar + 1);
    summary.remove(QLatin1Char('|'));
    new QTreeWidgetItem(lstSummary, {condition, summary});
}

void TfrmSummary::AddList(const QStringList& aList)
{
    for (const QString& line : aList)
        AddString(line);
}

bool TfrmSummary::getViewResult() const
{
    return btnViewExport->isChecked();
}

void TfrmSummary::SetCursorForForm(const QCursor& aCursor)
{
    setCursor(aCursor);
    for (QWidget* child : findChildren<QWidget*>())
        child->setCursor(aCursor);
}
