/*
 * Moves the items of accounting signals in and out of two forms. The streaming pairs, WriteTo and
 * ReadFrom, hand the items to a writer or take them from a reader in a fixed order with nothing to
 * mark which item is which, so both halves of a pair must change together. The 48-byte record is
 * the other form: a payment signal fills it, it is turned into bytes, and on the way back its size
 * is checked before its fields are loaded into a signal. Both directions of streaming, and reading
 * a record's bytes, report failure by returning false.
 */
#include "datasets/PFinancialSignalsP.h"

#include "core/signals/mvBaseTransport.h"

#include <QtEndian>
#include <cstring>

namespace {

// The array must already reach aOffset + sizeof(T) bytes, as nothing is grown or checked here. T
// is deduced from the argument, so the type of the record's field decides how many bytes are
// written.
template <class T> void PutLE(QByteArray& aBytes, int aOffset, T aValue)
{
    qToLittleEndian(aValue, aBytes.data() + aOffset);
}

// T has to be named by the caller and must match the type that was written at that offset: int16_t
// takes 2 bytes, double takes 8.
template <class T> T GetLE(const QByteArray& aBytes, int aOffset)
{
    return qFromLittleEndian<T>(aBytes.constData() + aOffset);
}

// The reader fills a plain byte, not the enumeration, so the value passes through a local; when
// the read fails aAction keeps what it had.
bool ReadAction(IDataReader& Src, TSignalAction& aAction)
{
    uint8_t value = 0;
    if (!Src.ReadByte(value))
        return false;
    aAction = TSignalAction(value);
    return true;
}

bool ReadGSTMode(IDataReader& Src, TGSTIncOrEx& aMode)
{
    uint8_t value = 0;
    if (!Src.ReadByte(value))
        return false;
    aMode = TGSTIncOrEx(value);
    return true;
}

// Bridges the reader's double to TDateTime, and leaves aValue alone when the read fails.
bool ReadDateTime(IDataReader& Src, TDateTime& aValue)
{
    double value = 0;
    if (!Src.ReadDateTime(value))
        return false;
    aValue = value;
    return true;
}

} // namespace

QByteArray MsgRecToBytes(const TMsgRec_Payment& aRec)
{
    // Starting from zeros keeps the alignment gaps (bytes 12 to 15, 26 to 31 and 42 to 47) the
    // same for equal records.
    QByteArray bytes(MsgRecPaymentSize, '\0');
    std::memcpy(bytes.data(), aRec.strKeyParm, sizeof aRec.strKeyParm);
    PutLE(bytes, MsgRecAccountOffset, aRec.FAccountID);
    PutLE(bytes, MsgRecSubAcctOffset, aRec.FSubAcctID);
    PutLE(bytes, MsgRecPeriodOffset, aRec.FPeriod);
    PutLE(bytes, MsgRecTransNumOffset, aRec.FTransNum);
    PutLE(bytes, MsgRecToPeriodOffset, aRec.FToPeriod);
    PutLE(bytes, MsgRecToTransNumOffset, aRec.FToTransNum);
    return bytes;
}

bool MsgRecFromBytes(const QByteArray& aBytes, TMsgRec_Payment& aRec)
{
    // The exact size makes the unchecked offsets below valid: the last field ends at byte 42 of
    // 48. A refused array leaves aRec untouched.
    if (aBytes.size() != MsgRecPaymentSize)
        return false;
    std::memcpy(aRec.strKeyParm, aBytes.constData(), sizeof aRec.strKeyParm);
    aRec.FAccountID = GetLE<int16_t>(aBytes, MsgRecAccountOffset);
    aRec.FSubAcctID = GetLE<int16_t>(aBytes, MsgRecSubAcctOffset);
    aRec.FPeriod = GetLE<double>(aBytes, MsgRecPeriodOffset);
    aRec.FTransNum = GetLE<int16_t>(aBytes, MsgRecTransNumOffset);
    aRec.FToPeriod = GetLE<double>(aBytes, MsgRecToPeriodOffset);
    aRec.FToTransNum = GetLE<int16_t>(aBytes, MsgRecToTransNumOffset);
    return true;
}

void SetMsgRecKey(TMsgRec_Payment& aRec, const QString& aKey)
{
    // One of the 8 bytes is kept for the length, so "ABCDEFGHI" is stored as the byte 7 followed
    // by "ABCDEFG".
    const QByteArray text = aKey.left(int(sizeof aRec.strKeyParm) - 1).toLatin1();
    // Clears the tail of a longer key set before; otherwise its last characters would stay in the
    // byte image.
    std::memset(aRec.strKeyParm, 0, sizeof aRec.strKeyParm);
    aRec.strKeyParm[0] = char(text.size());
    std::memcpy(aRec.strKeyParm + 1, text.constData(), size_t(text.size()));
}

QString MsgRecKey(const TMsgRec_Payment& aRec)
{
    // The length byte may have come from another program, so it is held to the 7 characters there
    // are: a byte of 200 gives 7. Reading it as unsigned keeps it from turning negative.
    const int length = qMin(int(uint8_t(aRec.strKeyParm[0])), int(sizeof aRec.strKeyParm) - 1);
    return QString::fromLatin1(aRec.strKeyParm + 1, length);
}

bool TSignal_Transaction::WriteTo(IDataWriter& Dest)
{
    return Dest.WriteSmallInt(FAccountID) && Dest.WriteSmallInt(FSubAcctID) &&
           Dest.WriteDateTime(FPeriod) && Dest.WriteSmallInt(FTransNum);
}

// Stops at the first item that fails; the items read before it already hold their new values, so
// the object is usable only after true.
bool TSignal_Transaction::ReadFrom(IDataReader& Src)
{
    return Src.ReadSmallInt(FAccountID) && Src.ReadSmallInt(FSubAcctID) &&
           ReadDateTime(Src, FPeriod) && Src.ReadSmallInt(FTransNum);
}

void TSignal_Payment::GetRemoteMsgRec(const QString& aKey, TMsgRec_Payment& aRec) const
{
    // The record is reset first so that a reused one carries nothing over from its last use.
    aRec = TMsgRec_Payment();
    SetMsgRecKey(aRec, aKey);
    aRec.FAccountID = AccountID();
    aRec.FSubAcctID = SubAcctID();
    aRec.FPeriod = Period();
    aRec.FTransNum = TransNum();
    aRec.FToPeriod = FToPeriod;
    aRec.FToTransNum = FToTransNum;
}

// The record's key is not looked at: the caller must already know that the record holds a payment
// and not a transaction edit, which uses the last bytes differently.
void TSignal_Payment::LoadFromRemote(const TMsgRec_Payment& aRec)
{
    SetAccountID(aRec.FAccountID);
    SetSubAcctID(aRec.FSubAcctID);
    SetPeriod(aRec.FPeriod);
    SetTransNum(aRec.FTransNum);
    FToPeriod = aRec.FToPeriod;
    FToTransNum = aRec.FToTransNum;
}

// The payment's own items go ahead of those of the base class, and ReadFrom relies on that order.
bool TSignal_Payment::WriteTo(IDataWriter& Dest)
{
    return Dest.WriteDateTime(FToPeriod) && Dest.WriteSmallInt(FToTransNum) &&
           TSignal_Transaction::WriteTo(Dest);
}

bool TSignal_Payment::ReadFrom(IDataReader& Src)
{
    return ReadDateTime(Src, FToPeriod) && Src.ReadSmallInt(FToTransNum) &&
           TSignal_Transaction::ReadFrom(Src);
}

// Date, action and GST number come first, then the base class's items.
bool TSignal_TransactionEdited::WriteTo(IDataWriter& Dest)
{
    return Dest.WriteDateTime(FDate) && Dest.WriteByte(FAction) &&
           Dest.WriteSmallInt(FGSTTransNum) && TSignal_Transaction::WriteTo(Dest);
}

bool TSignal_TransactionEdited::ReadFrom(IDataReader& Src)
{
    return ReadDateTime(Src, FDate) && ReadAction(Src, FAction) && Src.ReadSmallInt(FGSTTransNum) &&
           TSignal_Transaction::ReadFrom(Src);
}

TSignal_CellCoordinates::TSignal_CellCoordinates(int16_t ARowNum, int16_t AColNum,
                                                 TSignalAction AAction)
    : FRowNum(ARowNum)
    , FColNum(AColNum)
    , FAction(AAction)
{}

// With 32767 for both row and column, none of OneCell, OneRow and OneColumn is true; row 3 with
// column 32767 is one row.
bool TSignal_CellCoordinates::OneCell() const
{
    return FRowNum != AllRowsOrColumns && FColNum != AllRowsOrColumns;
}

bool TSignal_CellCoordinates::OneRow() const
{
    return FRowNum != AllRowsOrColumns && FColNum == AllRowsOrColumns;
}

bool TSignal_CellCoordinates::OneColumn() const
{
    return FRowNum == AllRowsOrColumns && FColNum != AllRowsOrColumns;
}

bool TSignal_CellCoordinates::WriteTo(IDataWriter& Dest)
{
    return Dest.WriteSmallInt(FRowNum) && Dest.WriteSmallInt(FColNum) && Dest.WriteByte(FAction) &&
           Dest.WriteLongInt(fCatID) && Dest.WriteLongInt(fAcid) && Dest.WriteDateTime(fDateTime) &&
           Dest.WriteDouble(fAmount);
}

bool TSignal_CellCoordinates::ReadFrom(IDataReader& Src)
{
    return Src.ReadSmallInt(FRowNum) && Src.ReadSmallInt(FColNum) && ReadAction(Src, FAction) &&
           Src.ReadLongInt(fCatID) && Src.ReadLongInt(fAcid) && ReadDateTime(Src, fDateTime) &&
           Src.ReadDouble(fAmount);
}

bool TSignal_CategoryBudget::WriteTo(IDataWriter& Dest)
{
    return Dest.WriteDouble(FCategoryTotal) && Dest.WriteDouble(FBudgetTotal) &&
           Dest.WriteDouble(FSubcategoryTotal) && Dest.WriteString(FCategoryName) &&
           Dest.WriteString(FSubCategoryName) && Dest.WriteDateTime(FPeriod) &&
           Dest.WriteByte(FGST_CatTotal) && Dest.WriteByte(FBudgetGSTMode);
}

bool TSignal_CategoryBudget::ReadFrom(IDataReader& Src)
{
    return Src.ReadDouble(FCategoryTotal) && Src.ReadDouble(FBudgetTotal) &&
           Src.ReadDouble(FSubcategoryTotal) && Src.ReadString(FCategoryName) &&
           Src.ReadString(FSubCategoryName) && ReadDateTime(Src, FPeriod) &&
           ReadGSTMode(Src, FGST_CatTotal) && ReadGSTMode(Src, FBudgetGSTMode);
}

bool TSignal_Trading::WriteTo(IDataWriter& Dest)
{
    return Dest.WriteString(FStmtDateAsString) && Dest.WriteDouble(FPurchases) &&
           Dest.WriteDouble(FPayments) && Dest.WriteDouble(FBalance);
}

// FDisplayName is not in the stream, so the object keeps the one it had.
bool TSignal_Trading::ReadFrom(IDataReader& Src)
{
    return Src.ReadString(FStmtDateAsString) && Src.ReadDouble(FPurchases) &&
           Src.ReadDouble(FPayments) && Src.ReadDouble(FBalance);
}

// A receiver can re-create only classes it has filed, so a new class meant for the signal wire
// needs its line here too.
void RegisterFinancialSignalTransmissions()
{
    RegisterTransmissionClass<TSignal_TransactionEdited>();
    RegisterTransmissionClass<TSignal_CellCoordinates>();
    RegisterTransmissionClass<TSignal_CategoryBudget>();
    RegisterTransmissionClass<TSignal_Trading>();
}
