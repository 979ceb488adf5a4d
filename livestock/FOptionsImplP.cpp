/*
 * Keeps the livestock client options in two stores and presents them as one settings object. The
 * view, breed and movement document choices and the tag positions go through the options service,
 * while the two folders and the day fraction flag live in the option container, backed by a
 * database table. The constructor registers the container options, and LoadValues then fills both
 * stores' values. Changes to the container options stay in memory until WriteValuesToFile, whereas
 * a tag position is handed to the service as soon as it is set.
 */
#include "livestock/FOptionsImplP.h"

#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/MvNexusDB.h"
#include "datasets/Qv.Session.h"
#include "platform/ioc/ServiceLocator.h"

namespace {

const QString LivestockSection = QStringLiteral("Livestock");
const QString LocationsSection = QStringLiteral("User Defined Locations");
const QString AdvancedSection = QStringLiteral("Advanced");
// These three names are both the registration key in the constructor and the lookup key in the
// accessors, so both uses must share one constant.
const QString NLISTransfersOption = QStringLiteral("NLISTransfers");
const QString StockFilesOption = QStringLiteral("StockFiles");
const QString DayFractionOption = QStringLiteral("IsDayFractionVisible");
constexpr TOptionType PerUser = TOptionType::otUserRoamingDataSpecific;

// The tag kinds 0 to 3 by their key suffix.
const QStringList TagKeys = {QStringLiteral("MgtTag"), QStringLiteral("RFID"),
                             QStringLiteral("NLISID"), QStringLiteral("Desc")};

} // namespace

TFarmsClientGlobalSettingsImpl::TFarmsClientGlobalSettingsImpl(TDbDatabase* aDataBase)
    : TFarmsClientGlobalSettings(aDataBase)
{
    // The options are registered before any database is connected, because SetDataBase runs
    // LoadValues, which loads whatever the container holds at that moment.
    const QString storage =
        Container().AddStorage(TOptionStorageType::ostDB,
                               {QStringLiteral("QvStart.nx1"), QStringLiteral("PK_SectionName")});
    Container().AddStoredOption(std::make_unique<TStringProgramOption>(NLISTransfersOption),
                                storage, nullptr, {LocationsSection});
    Container().AddStoredOption(std::make_unique<TStringProgramOption>(StockFilesOption), storage,
                                nullptr, {LocationsSection});
    Container().AddStoredOption(std::make_unique<TBooleanProgramOption>(DayFractionOption), storage,
                                nullptr, {AdvancedSection});
    // A database passed by the caller is already in the container and skips this branch. During
    // construction the virtual calls inside SetDataBase reach this class's LoadValues, not an
    // override in a further subclass.
    const TQuorvelSession* session = QvSession();
    if (session && session->State() == qvsActive && !Container().GetDB() &&
        ServiceLocator().HasService<TMainDatabaseFactory>())
        SetDataBase((*ServiceLocator().GetService<TMainDatabaseFactory>())());
}

std::vector<TOptionDescriptor> TFarmsClientGlobalSettingsImpl::OptionDescriptors()
{
    // Enumerations travel as ordinals, so each name list must follow its enum's order: avtMobs is
    // second and therefore 1. The lambdas capture this, so the descriptors must not be used after
    // the object is gone.
    return {
        {OptionAttribute(LivestockSection, PerUser, QStringLiteral("AnimalView"),
                         QStringLiteral("avtIndividuals")),
         TTypeInfo::Enum(QStringLiteral("TAnimalViewType"),
                         {QStringLiteral("avtIndividuals"), QStringLiteral("avtMobs"),
                          QStringLiteral("avtBoth")}),
         [this] { return QVariant(int(FAnimalView)); },
         [this](const QVariant& v) { FAnimalView = TAnimalViewType(v.toInt()); }},
        {OptionAttribute(LivestockSection, PerUser, QStringLiteral("DoNotShowMovementDoc"),
                         QStringLiteral("False")),
         TTypeInfo::Of(TTypeKind::Boolean, QStringLiteral("Boolean")),
         [this] { return QVariant(FDoNotShowMovementDoc); },
         [this](const QVariant& v) { FDoNotShowMovementDoc = v.toBool(); }},
        {OptionAttribute(LivestockSection, PerUser, QStringLiteral("BreedDisplay"),
                         QStringLiteral("vboAbbrev")),
         TTypeInfo::Enum(QStringLiteral("TViewBreedOption"),
                         {QStringLiteral("vboFullName"), QStringLiteral("vboAbbrev")}),
         [this] { return QVariant(int(FBreedDisplay)); },
         [this](const QVariant& v) { FBreedDisplay = TViewBreedOption(v.toInt()); }},
    };
}

IQvOptions& TFarmsClientGlobalSettingsImpl::QvOptions()
{
    // Fetched on first use and kept, so constructing the object without loading does not need the
    // service.
    if (!fQvOptions)
        fQvOptions = ServiceLocator().GetService<IQvOptions>();
    return *fQvOptions;
}

int TFarmsClientGlobalSettingsImpl::TagPosition(const QString& aKey, int aKind)
{
    // The kind's own ordinal is both the starting value and the default, so with nothing stored
    // RFID (1) sits at position 1 and the four kinds keep their natural order.
    int value = aKind;
    QvOptions().LoadSingleInteger(LivestockSection, PerUser, aKey, value, QString::number(aKind));
    return value;
}

int TFarmsClientGlobalSettingsImpl::GetViewSireSettings(TViewSireTagType aIndex)
{
    // The none kind is 4, one past the last entry of TagKeys, so it has to be turned away before
    // the lookup.
    if (aIndex == vstNone)
        return -1;
    return TagPosition(QStringLiteral("Sire") + TagKeys[aIndex], aIndex);
}

int TFarmsClientGlobalSettingsImpl::GetViewDamSettings(TViewDamTagType aIndex)
{
    if (aIndex == vdtNone)
        return -1;
    return TagPosition(QStringLiteral("Dam") + TagKeys[aIndex], aIndex);
}

void TFarmsClientGlobalSettingsImpl::SetViewSireSettings(TViewSireTagType aIndex, int aOrder)
{
    // Stored directly, without touching fModified or the cached order array; the next
    // ViewSireOrder call reads the positions again.
    if (aIndex != vstNone)
        QvOptions().SaveSingleInteger(LivestockSection, PerUser,
                                      QStringLiteral("Sire") + TagKeys[aIndex], aOrder);
}

void TFarmsClientGlobalSettingsImpl::SetViewDamSettings(TViewDamTagType aIndex, int aOrder)
{
    if (aIndex != vdtNone)
        QvOptions().SaveSingleInteger(LivestockSection, PerUser,
                                      QStringLiteral("Dam") + TagKeys[aIndex], aOrder);
}

// Each kind claims the position stored for it; positions no kind claims keep what they held,
// and of two kinds on one position the later wins.
TSireDamOrderArray& TFarmsClientGlobalSettingsImpl::RefreshOrder(TSireDamOrderArray& aOrder,
                                                                 const QString& aPrefix)
{
    for (int kind = 0; kind < int(TagKeys.size()); ++kind) {
        // With MgtTag stored at 1, RFID at 0 and the others at their defaults, the array becomes
        // RFID, MgtTag, NLISID, Desc.
        const int position = TagPosition(aPrefix + TagKeys[kind], kind);
        // A stored position may be any integer, so values outside 0 to 3 are ignored rather than
        // used as an index.
        if (position >= 0 && position < int(aOrder.size()))
            aOrder[size_t(position)] = TViewSireTagType(kind);
    }
    return aOrder;
}

TSireDamOrderArray TFarmsClientGlobalSettingsImpl::ViewSireOrder()
{
    return RefreshOrder(fViewSireOrder, QStringLiteral("Sire"));
}

TSireDamOrderArray TFarmsClientGlobalSettingsImpl::ViewDamOrder()
{
    return RefreshOrder(fViewDamOrder, QStringLiteral("Dam"));
}

void TFarmsClientGlobalSettingsImpl::LoadValues()
{
    QvOptions().LoadAll(*this, QString());
    // Called for their effect on the cached arrays; the returned copies are dropped.
    ViewSireOrder();
    ViewDamOrder();
    Container().LoadAllOptions();
    // The flags change only after every load has returned, so an exception on the way leaves them
    // as they were.
    fLoaded = true;
    fModified = false;
}

void TFarmsClientGlobalSettingsImpl::WriteValuesToFile()
{
    // Tag positions need no step of their own here, since their setters have already passed them
    // to the service.
    QvOptions().SaveAll(*this, QString());
    Container().SaveAllOptions();
    fModified = false;
}

QString TFarmsClientGlobalSettingsImpl::NLISTransfersDir()
{
    return Container().GetOptionValueString(NLISTransfersOption);
}

void TFarmsClientGlobalSettingsImpl::SetNLISTransfersDir(const QString& aValue)
{
    Container().SetOptionValueString(NLISTransfersOption, aValue);
    // Marked even when the new value equals the old one.
    fModified = true;
}

QString TFarmsClientGlobalSettingsImpl::StockFilesDir()
{
    return Container().GetOptionValueString(StockFilesOption);
}

void TFarmsClientGlobalSettingsImpl::SetStockFilesDir(const QString& aValue)
{
    Container().SetOptionValueString(StockFilesOption, aValue);
    fModified = true;
}

bool TFarmsClientGlobalSettingsImpl::IsDayFractionVisible()
{
    return Container().GetOptionValueBoolean(DayFractionOption);
}

void TFarmsClientGlobalSettingsImpl::SetIsDayFractionVisible(bool aValue)
{
    Container().SetOptionValueBoolean(DayFractionOption, aValue);
    fModified = true;
}
