/*
 * Loads and saves options through an XML file store that is opened once per run. Both directions
 * go through Run, which opens a local store, lends it to the primitives through FStore while the
 * base class walks the options, and then closes it. The primitives use FStore without a check, so
 * they work only inside a run. Those that reach the store call Section first, since it also
 * selects the main section.
 */
#include "core/options/OptionStorageXmlP.h"

#include "core/options/MvXMLFileStore.h"

TOptionStorageXML::TOptionStorageXML(const TOptionAttributes& aStorageAttributes,
                                     TAttributeResolver aAttributeFunction)
    : TOptionStorageBase(aStorageAttributes, std::move(aAttributeFunction))
{}

// Must build the same text as TOptionStorageFactory::GetStorageName, which looks storages up by
// it. The attributes are resolved at each call, so the name follows the current values of the
// variables.
QString TOptionStorageXML::StorageName() const
{
    QString folder = Resolve(fStorageAttributes.value(1));
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + Resolve(fStorageAttributes.value(0));
}

bool TOptionStorageXML::Run(IOptionContainer& aContainer, bool aSave)
{
    // With nothing modified, the file is neither opened nor created, and this counts as success.
    if (aSave && !HasModifiedOption(aContainer))
        return true;
    TMvXMLFileStore store;
    store.SetXMLFileName(StorageName());
    store.Open();
    FStore = &store;
    try {
        // The result of RunSaves is dropped: a run that ends without an exception returns true.
        if (aSave)
            RunSaves(aContainer);
        else
            RunLoads(aContainer);
    } catch (...) {
        // The store is a local, so the pointer would dangle once the exception leaves this method.
        // Close is not called on this path.
        FStore = nullptr;
        throw;
    }
    // Cleared before Close, so that an exception from there cannot leave a dangling pointer
    // either.
    FStore = nullptr;
    // Writes the file when it changed, also when it was only just created.
    store.Close();
    return true;
}

bool TOptionStorageXML::LoadOptions(IOptionContainer& aContainer)
{
    return Run(aContainer, false);
}

bool TOptionStorageXML::SaveOptions(IOptionContainer& aContainer)
{
    return Run(aContainer, true);
}

// Attributes "Main" and "Colors" select the main section "Main" and return "Colors"; "Main" alone
// returns an empty section. With no attributes the store's main section stays as it was.
QString TOptionStorageXML::Section(const TOptionAttributes& aAttributes)
{
    if (!aAttributes.isEmpty())
        FStore->SetMainSection(Resolve(aAttributes.at(0)));
    return aAttributes.size() >= 2 ? Resolve(aAttributes.at(1)) : QString();
}

bool TOptionStorageXML::LoadInteger(const QString& aItem, const TOptionAttributes& aAttributes,
                                    int32_t& aValue, int32_t aDefault)
{
    const QString section = Section(aAttributes);
    // The store gets the default and the load always counts as successful, so the option takes
    // whatever the store returns and ends up unmodified.
    aValue = FStore->ReadIntegerDef(section, aItem, aDefault);
    return true;
}

bool TOptionStorageXML::LoadDouble(const QString&, const TOptionAttributes&, double&, double)
{
    // The exception passes through RunLoads and ends the run, so options later in the order are
    // not loaded.
    throw EMvException(
        QStringLiteral("TOptionStorageXML.LoadDouble: odtDouble type not available in XML"));
}

bool TOptionStorageXML::LoadString(const QString& aItem, const TOptionAttributes& aAttributes,
                                   QString& aValue, const QString& aDefault)
{
    const QString section = Section(aAttributes);
    aValue = FStore->ReadString(section, aItem, aDefault);
    return true;
}

bool TOptionStorageXML::LoadBoolean(const QString& aItem, const TOptionAttributes& aAttributes,
                                    bool& aValue, bool aDefault)
{
    const QString section = Section(aAttributes);
    aValue = FStore->ReadBool(section, aItem, aDefault);
    return true;
}

bool TOptionStorageXML::SaveInteger(const QString& aItem, const TOptionAttributes& aAttributes,
                                    int32_t aValue)
{
    const QString section = Section(aAttributes);
    FStore->WriteInteger(section, aItem, aValue);
    // True means that the store took the value; the file itself is written when Run closes the
    // store.
    return true;
}

bool TOptionStorageXML::SaveDouble(const QString&, const TOptionAttributes&, double)
{
    // Ends the save run in the same way; options saved before it have already lost their modified
    // flag.
    throw EMvException(
        QStringLiteral("TOptionStorageXML.SaveDouble: odtDouble type not available in XML"));
}

bool TOptionStorageXML::SaveString(const QString& aItem, const TOptionAttributes& aAttributes,
                                   const QString& aValue)
{
    const QString section = Section(aAttributes);
    FStore->WriteString(section, aItem, aValue);
    return true;
}

bool TOptionStorageXML::SaveBoolean(const QString& aItem, const TOptionAttributes& aAttributes,
                                    bool aValue)
{
    const QString section = Section(aAttributes);
    FStore->WriteBool(section, aItem, aValue);
    return true;
}
