#include "web/mail/Qv.Service.EmailMethod.h"

#include "core/options/QvOptionsIntf.h"

namespace {

const QString Section = QStringLiteral("Email");
const QString MethodName = QStringLiteral("EmailMethod");
const QString ClientName = QStringLiteral("EmailClient");

TTypeInfo MethodType()
{
    QStringList names = {QStringLiteral("emUndefined"), QStringLiteral("emNoEmail"),
                         QStringLiteral("emClient")};
    for (int i = emFuture3; i <= emFuture9; ++i)
        names << QStringLiteral("emFuture%1").arg(i);
    names << QStringLiteral("emQuorvelLive") << QStringLiteral("emGmail")
          << QStringLiteral("emMicrosoft") << QStringLiteral("emYahooMail")
          << QStringLiteral("emBigPond") << QStringLiteral("emTelstraMail");
    for (int i = emFuture16; i <= emFuture19; ++i)
        names << QStringLiteral("emFuture%1").arg(i);
    names << QStringLiteral("emOther");
    return TTypeInfo::Enum(QStringLiteral("TEmailMethod"), names);
}

TTypeInfo ClientType()
{
    return TTypeInfo::Enum(QStringLiteral("TEmailClient"),
                           {QStringLiteral("ecNone"), QStringLiteral("ecOutlook"),
                            QStringLiteral("ecLiveMail"), QStringLiteral("ecThunderbird")});
}

int LoadEnum(IQvOptions& aOptions, const QString& aName, const TTypeInfo& aType, int aCount)
{
    QVariant value;
    aOptions.LoadSingle(Section, TOptionType::otUserRoamingCommon, aName, value, aType,
                        aType.EnumNames.first());
    const int number = value.toInt();
    return number >= 0 && number < aCount ? number : 0;
}

} // namespace

TEmailMethod LoadEmailMethodOption(IQvOptions& aOptions)
{
    return static_cast<TEmailMethod>(
        LoadEnum(aOptions, MethodName, MethodType(), EmailMethodCount));
}

void SaveEmailMethodOption(IQvOptions& aOptions, TEmailMethod aValue)
{
    aOptions.SaveSingle(Section, TOptionType::otUserRoamingCommon, MethodName, MethodType(),
                        static_cast<int>(aValue));
}

TEmailClient LoadEmailClientOption(IQvOptions& aOptions)
{
    return static_cast<TEmailClient>(
        LoadEnum(aOptions, ClientName, ClientType(), EmailClientCount));
}

void SaveEmailClientOption(IQvOptions& aOptions, TEmailClient aValue)
{
    aOptions.SaveSingle(Section, TOptionType::otUserRoamingCommon, ClientName, ClientType(),
                        static_cast<int>(aValue));
}

TEmailMethodCheck::TEmailMethodCheck(std::shared_ptr<IQvOptions> aQvOptions,
                                     IEmailConfig& aEmailConfig)
    : FQvOptions(std::move(aQvOptions))
    , FEmailClientString(aEmailConfig.EmailClientString())
{
    FEmailMethod = LoadEmailMethodOption(*FQvOptions);
}

bool TEmailMethodCheck::UsesMAPIEmailClient()
{
    FEmailMethod = LoadEmailMethodOption(*FQvOptions);
    return FEmailMethod == emClient;
}
