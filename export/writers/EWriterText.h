#pragma once

// Number and text forms shared by the delimited transfer files: the notations their amounts and
// rates are written in, and the ways a free text is kept inside its field.

#include "core/options/MvLocaleTypesX.h"

#include "export/EExportTypes.h"

#include <QHash>
#include <QString>
#include <optional>

namespace ExportText {

// The shortest decimal form with up to 15 significant digits and no trailing zeros (12.5, 15, 0).
QString General(double aValue, const TFormatSettings& aFs);
// The value of a number text in the locale's notation; 0 when the text is not a number.
double ValueOf(const QString& aText, const TFormatSettings& aFs);
// The text with the sign of aSignOf: a leading "-" added or removed.
QString WithSignOf(QString aText, const QString& aSignOf);

// A free text of a file that quotes nothing: on one line (OneLine), and every aDelimiter replaced
// by aReplacement (removed when it is empty), so that the text cannot start another field.
QString InField(QString aText, QChar aDelimiter, const QString& aReplacement = QString());
// A field of a comma-separated file that quotes nothing: InField with the comma removed.
QString Unquoted(QString aText);
// A field between double quotes, on one line, an inner quote doubled.
QString Quoted(const QString& aText);
// The field on one line, quoted when it holds a comma or a double quote.
QString CsvField(const QString& aText);

// The characters besides line breaks that a package code cannot carry in the layout of the
// type: a delimiter that nothing quotes, a quote a comma-separated reader would take as one,
// and those the layout replaces in its fields. None for MYOB Accountants Office, whose writer
// checks each of its records' codes itself.
std::optional<QString> CodeBreakers(TExportType aType);

// The text on one line as the transfer file's code page writes it: each character the code page
// lacks already its nearest letter or "?". A fixed-width field counts these characters.
QString AsWritten(const QString& aText);
// AsWritten cut to at most aWidth characters.
QString Cut(const QString& aText, int aWidth);
// A transaction's reference as the MYOB packages take it: one longer than twelve characters
// becomes its first eleven and "*".
QString CutReference(const QString& aReference);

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
