/*
 * Keeps option values under the current user's registry keys, supplying the primitives for the
 * base class's load and save runs. Each primitive sends the option's attributes through Key, which
 * checks the root and creates a missing key, and then reads or writes the value named after the
 * option. Loads name the data types they accept and report false when nothing fitting is found, so
 * the option keeps its value. Doubles are stored as raw bytes and booleans as the integers 1 and
 * 0.
 */
#include "core/options/OptionStorageRegistryP.h"

#include "core/options/AOptionsP.h"
#include "platform/os/UserRegistry.h"

#include <cstring>

using QvOs::TRegDataType;

// No storage attributes are passed on, because the place of a value is given wholly by its
// option's attributes.
TOptionStorageRegistry::TOptionStorageRegistry(TAttributeResolver aAttributeFunction)
    : TOptionStorageBase({}, std::move(aAttributeFunction))
{}

bool TOptionStorageRegistry::LoadOptions(IOptionContainer& aContainer)
{
    // Options that could not be loaded do not show in the result, which is true whenever the run
    // ends without an exception.
    RunLoads(aContainer);
    return true;
}

bool TOptionStorageRegistry::SaveOptions(IOptionContainer& aContainer)
{
    // False means that there was nothing to save; a failed write shows only in the option's
    // modified flag, which stays set.
    return RunSaves(aContainer);
}

QString TOptionStorageRegistry::Key(const TOptionAttributes& aAttributes)
{
    const QString root = Resolve(aAttributes.value(0));
    // The comparison ignores case. With no attributes the root is empty, which raises as well.
    if (root.compare(QLatin1String("HKEY_CURRENT_USER"), Qt::CaseInsensitive) != 0)
        throw EMvException(QStringLiteral("Unknown key \"%1\"").arg(root));
    QString key = Resolve(aAttributes.value(1));
    QvOs::TUserRegistry registry;
    // Loads come through here too, so loading an option can already create its key. The result of
    // the creation is not used here; the save methods check for the key again.
    if (!registry.KeyExists(key))
        registry.CreateKey(key);
    return key;
}

namespace {

std::optional<QVariant> Read(const QString& key, const QString& name,
                             std::initializer_list<TRegDataType> kinds)
{
    return AOptionsP::ReadRegistryValue(key, name, kinds);
}

bool Exists(const QString& key)
{
    return QvOs::TUserRegistry().KeyExists(key);
}

} // namespace

// The default is ignored: a missing value gives false and the option keeps what it holds.
bool TOptionStorageRegistry::LoadInteger(const QString& aItem, const TOptionAttributes& aAttributes,
                                         int32_t& aValue, int32_t)
{
    const auto value =
        Read(Key(aAttributes), aItem, {TRegDataType::Integer, TRegDataType::Boolean});
    // Only the low 32 bits of a larger number are kept: 4294967297 becomes 1.
    if (value)
        aValue = int32_t(value->toLongLong());
    return value.has_value();
}

bool TOptionStorageRegistry::LoadDouble(const QString& aItem, const TOptionAttributes& aAttributes,
                                        double& aValue, double)
{
    const auto value = Read(Key(aAttributes), aItem, {TRegDataType::Binary});
    // The copy below reads exactly sizeof(double) bytes, so data of another length counts as not
    // found.
    if (!value || value->toByteArray().size() != sizeof(double))
        return false;
    // Copying the bytes avoids reading a double from a possibly unaligned buffer. They are in the
    // machine's own byte order, just as SaveDouble writes them.
    std::memcpy(&aValue, value->toByteArray().constData(), sizeof(double));
    return true;
}

bool TOptionStorageRegistry::LoadString(const QString& aItem, const TOptionAttributes& aAttributes,
                                        QString& aValue, const QString&)
{
    // Only string data is asked for, so a number stored under this name is not requested as text.
    const auto value = Read(Key(aAttributes), aItem, {TRegDataType::String});
    if (value)
        aValue = value->toString();
    return value.has_value();
}

bool TOptionStorageRegistry::LoadBoolean(const QString& aItem, const TOptionAttributes& aAttributes,
                                         bool& aValue, bool)
{
    const auto value =
        Read(Key(aAttributes), aItem, {TRegDataType::Integer, TRegDataType::Boolean});
    // Any number other than 0 is true: a stored 2 loads as true and would be saved again as 1.
    if (value)
        aValue = value->toLongLong() != 0;
    return value.has_value();
}

bool TOptionStorageRegistry::SaveInteger(const QString& aItem, const TOptionAttributes& aAttributes,
                                         int32_t aValue)
{
    const QString key = Key(aAttributes);
    // Catches a key that Key could not create. The false result keeps the option modified, so the
    // next save run tries again.
    return Exists(key) && QvOs::TUserRegistry().WriteInteger(key, aItem, aValue);
}

bool TOptionStorageRegistry::SaveDouble(const QString& aItem, const TOptionAttributes& aAttributes,
                                        double aValue)
{
    const QString key = Key(aAttributes);
    // The buffer has to be full size before the copy, which writes straight into its data.
    QByteArray bytes(sizeof(double), '\0');
    std::memcpy(bytes.data(), &aValue, sizeof(double));
    return Exists(key) && QvOs::TUserRegistry().WriteBinary(key, aItem, bytes);
}

bool TOptionStorageRegistry::SaveString(const QString& aItem, const TOptionAttributes& aAttributes,
                                        const QString& aValue)
{
    const QString key = Key(aAttributes);
    return Exists(key) && QvOs::TUserRegistry().WriteString(key, aItem, aValue);
}

bool TOptionStorageRegistry::SaveBoolean(const QString& aItem, const TOptionAttributes& aAttributes,
                                         bool aValue)
{
    const QString key = Key(aAttributes);
    // Written as an integer, one of the two data types that LoadBoolean accepts.
    return Exists(key) && QvOs::TUserRegistry().WriteInteger(key, aItem, aValue ? 1 : 0);
}
