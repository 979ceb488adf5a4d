/*
 * Turns pack size texts into a purchase unit and an application unit. Each text adds at most one
 * unit to the distinct finds: that of a measured quantity, or else "each" when an item word
 * occurs. The finds are then matched against the table of main units, and the ids come from the
 * lookup given at construction, which is called only once a main unit is found.
 */
#include "core/app/Qv.Service.ApvmaProductUnits.h"

#include <QStringList>

#include <utility>

namespace {

// Words that mark a pack size counted in items, searched case-sensitively in this order.
const QStringList& ItemWords()
{
    static const QStringList words = {
        QStringLiteral("dose"),  QStringLiteral("vial"),    QStringLiteral("tablet"),
        QStringLiteral("tabs"),  QStringLiteral("bottle"),  QStringLiteral("syringe"),
        QStringLiteral("syr"),   QStringLiteral("sachet"),  QStringLiteral("bol"),
        QStringLiteral("bolus"), QStringLiteral("impls"),   QStringLiteral("capsule"),
        QStringLiteral("caps"),  QStringLiteral("pipette"), QStringLiteral("bucket"),
        QStringLiteral("tube"),  QStringLiteral("bait"),    QStringLiteral("unit"),
        QStringLiteral("pack"),  QStringLiteral("measure"),
    };
    return words;
}

// Stays above MainUnits, which copies it: both are initialised in the order they are defined.
const QString Each = QStringLiteral("each");

// Each main unit with the smaller unit that applies it.
const std::pair<QString, QString> MainUnits[] = {
    {QStringLiteral("kg"), QStringLiteral("g")}, {QStringLiteral("L"), QStringLiteral("mL")},
    {QStringLiteral("g"), QStringLiteral("mg")}, {QStringLiteral("mL"), QString()},
    {QStringLiteral("mg"), QString()},           {Each, QString()},
};

} // namespace

// The unit must follow a number, with or without space: "100 x 10 mL vials" matches at 10 mL,
// since an x follows the 100.
TApvmaUnitsService::TApvmaUnitsService(TQvMeasUnitIdByAbbrev aMeasUnits)
    : fRegex(QStringLiteral("\\d+(\\.(\\d+))?(\\s)*(?<unit>g|kg|mL|L){1}"),
             QRegularExpression::CaseInsensitiveOption)
    , fMeasUnits(std::move(aMeasUnits))
{}

TQvProductUnits
TApvmaUnitsService::TryGetProductUnits(const QList<TApvmaPackSize>& aPackSizes) const
{
    TQvProductUnits units;
    QStringList found;
    const auto add = [&found](const QString& unit) {
        if (!found.contains(unit, Qt::CaseInsensitive))
            found.append(unit);
    };
    for (const TApvmaPackSize& packSize : aPackSizes) {
        const QRegularExpressionMatch match = fRegex.match(packSize.PackSize);
        if (match.hasMatch()) {
            // Only the first quantity in a text counts, and item words are not tried after it, so
            // "10 mL vials" gives mL and not "each".
            add(match.captured(QStringLiteral("unit")));
        } else if (std::any_of(ItemWords().begin(), ItemWords().end(), [&](const QString& word) {
                       return packSize.PackSize.contains(word);
                   })) {
            add(Each);
        }
    }
    // The table's order wins over that of the pack sizes: "1 L" followed by "20 kg" gives kg.
    const auto* main =
        std::find_if(std::begin(MainUnits), std::end(MainUnits), [&](const auto& unit) {
            return found.contains(unit.first, Qt::CaseInsensitive);
        });
    if (main == std::end(MainUnits))
        return units;
    // Asks with the table's spelling, not the text's, so "2.5 l" looks up "L".
    const auto idOf = [this](const QString& abbreviation) {
        return fMeasUnits(abbreviation).value_or(0);
    };
    units.PurchaseUnitId = idOf(main->first);
    const bool hasSmaller =
        !main->second.isEmpty() && found.contains(main->second, Qt::CaseInsensitive);
    // "5kg" with "500 g" is bought in kg and applied in g; "5kg" alone uses kg for both.
    units.ApplicationUnitId = hasSmaller ? idOf(main->second) : units.PurchaseUnitId;
    return units;
}
