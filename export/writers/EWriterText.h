#pragma once

// Number and text forms shared by the delimited transfer files: the notations their amounts and
// rates are written in, and the ways a free text is kept inside its field.

#include "core/options/MvLocaleTypesX.h"

#include <QHash>
#include <QString>

namespace ExportText {

// The shortest decimal form with up to 15 significant digits and no trailing zeros (12.5, 15, 0).
QString General(double aValue, const TFormatSettings& aFs);
// The value of a number text in the locale's notation; 0 when the text is not a number.
double ValueOf(const QString& aText, const TFormatSettings& aFs);
// The text with the sign of aSignOf: a leading "-" added or removed.
QString WithSignOf(QString aText, const QString& aSignOf);

// A field of a file that quotes nothing: commas removed and line breaks made blanks, so that
// the text cannot start another field or record.
QString Unquoted(QString aText);
// A field between double quotes, an inner quote doubled.
QString Quoted(const QString& aText);
// The field as it is, or quoted when it holds a comma, a double quote or a line break.
QString CsvField(const QString& aText);

} // namespace ExportText

// The captions of the entry types on the kinds of account, each worked out once per run rather
// than for every dissection.
class TTransTypeCaptions
{
public:
    QString Caption(int aAccountType, int aEntryType);

private:
    QHash<int, QString> FCaptions;
};
