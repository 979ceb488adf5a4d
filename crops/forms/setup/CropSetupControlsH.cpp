/*
 * Carries values between Qt controls and QVariant, where a null QVariant stands for "nothing
 * chosen" or "nothing typed" in both directions.
 */
#include "crops/forms/setup/CropSetupControlsH.h"

#include <QComboBox>
#include <QLocale>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

QVariant ComboID(const QComboBox* aCombo)
{
    const QVariant id = aCombo->currentData();
    return id.isValid() && !id.isNull() ? id : QVariant();
}

void SelectID(QComboBox* aCombo, const QVariant& aID)
{
    // findData gives -1 for an id that is not in the list, so an unknown id and a null one both
    // end at index 0, the blank choice.
    const int index = aID.isNull() || !aID.isValid() ? -1 : aCombo->findData(aID.toInt());
    aCombo->setCurrentIndex(std::max(0, index));
}

void FillCombo(QComboBox* aCombo, const QList<std::pair<int32_t, QString>>& aItems)
{
    // The chosen id has to be read before clear() drops it, and the blocked signals keep the
    // refill from reaching handlers as a change of choice.
    const QVariant current = ComboID(aCombo);
    const QSignalBlocker blocker(aCombo);
    aCombo->clear();
    aCombo->addItem(QString());
    for (const auto& [id, name] : aItems)
        aCombo->addItem(name, id);
    SelectID(aCombo, current);
}

QVariant NumberOf(const QString& aText)
{
    const QString text = aText.trimmed();
    if (text.isEmpty())
        return {};
    bool ok = false;
    // The user's locale has the first say: where the full stop groups thousands, "1.234" is 1234,
    // and only text that locale refuses is tried in the C locale.
    double value = QLocale().toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    return ok ? QVariant(value) : QVariant();
}

QVariant WholeNumberOf(const QString& aText)
{
    bool ok = false;
    const int value = aText.trimmed().toInt(&ok);
    return ok ? QVariant(value) : QVariant();
}

QString NumberText(const QVariant& aValue)
{
    return aValue.isNull() || !aValue.isValid() ? QString() : QLocale().toString(aValue.toDouble());
}

QString CellText(const QTableWidget* aGrid, int aRow, int aColumn)
{
    const QTableWidgetItem* item = aGrid->item(aRow, aColumn);
    return item ? item->text() : QString();
}

QComboBox* CellCombo(const QTableWidget* aGrid, int aRow, int aColumn)
{
    return qobject_cast<QComboBox*>(aGrid->cellWidget(aRow, aColumn));
}
