#include "accounting/PEntsP.h"

#include "core/signals/mvBaseTransport.h"

namespace {
constexpr int LastEntCode = 2574;
constexpr int LettersPerNumber = 26;
} // namespace

QString EntDisplayCode(int aCode)
{
    if (aCode < 1 || aCode > LastEntCode)
        return QStringLiteral("-");
    return QString::number((aCode - 1) / LettersPerNumber + 1) +
           QChar(u'A' + (aCode - 1) % LettersPerNumber);
}

TEntCode EntCodeFromDisplay(const QString& aText)
{
    if (aText.size() != 2 && aText.size() != 3)
        return 0;
    bool ok = false;
    const int number = aText.left(aText.size() - 1).toInt(&ok);
    if (!ok)
        return 0;
    const int position = aText.back().unicode() - u'A' + 1;
    if (position < 1 || position > LettersPerNumber)
        return 0;
    return TEntCode((number - 1) * LettersPerNumber + position);
}

// The wire keeps the family's layout: a 16-bit ID, then the code and the name. An ID beyond 16
// bits cannot travel that way and is sent as 0, which the receiver takes as "reload".
bool TDBEnterprise::WriteTo(IDataWriter& writer)
{
    const int16_t wireID = FentID >= INT16_MIN && FentID <= INT16_MAX ? int16_t(FentID) : 0;
    return writer.WriteSmallInt(wireID) && writer.WriteInteger(FentCode) &&
           writer.WriteString(FentName);
}

bool TDBEnterprise::ReadFrom(IDataReader& reader)
{
    int16_t id = 0;
    if (!reader.ReadSmallInt(id))
        return false;
    FentID = id;
    int32_t code = 0;
    if (!reader.ReadInteger(code))
        return false;
    FentCode = TEntCode(code & 0xFFFF);
    return reader.ReadString(FentName);
}

void RegisterEnterpriseTransmission()
{
    RegisterTransmissionClass<TDBEnterprise>();
}
