/*
 * Takes the transport settings from the command line once, at construction, and the request
 * time-out from the options service. Loading assigns the time-out through SetTimeout, the same
 * path callers use, so a stored value meets the lower limit too.
 */
#include "core/options/QvOptionsNexus.h"

#include "core/base/RtlExcept.h"

TQvOptionsNexus::TQvOptionsNexus(IQvOptionsPtr aQvOptions, const TCommandLine& commandLine)
    : fQvOptions(std::move(aQvOptions))
{
    const QStringList args = commandLine();
    fTransportNamedPipe = FindCmdLineSwitch(args, QStringLiteral("NP"));
    fTransportSharedMemory = false;
    fTransportPorts.clear();
    QString value;
    if (FindCmdLineSwitchValue(args, QStringLiteral("NTP="), value)) {
        // Parts that are no integer are skipped: "8001,x, 8002" gives the ports 8001 and 8002.
        for (const QString& part : value.split(u',')) {
            bool ok = false;
            const int port = part.trimmed().toInt(&ok);
            if (ok)
                fTransportPorts.append(port);
        }
    }
    if (FindCmdLineSwitchValue(args, QStringLiteral("BRS="), value)) {
        bool ok = false;
        fBlockReadSize = value.trimmed().toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(value));
    }
    fQvOptions->LoadAll(*this, QString());
}

std::vector<TOptionDescriptor> TQvOptionsNexus::OptionDescriptors()
{
    return {{OptionAttribute(QStringLiteral("Suite"), TOptionType::otUserRoaming,
                             QStringLiteral("DB_Timeout"), QStringLiteral("48000")),
             TTypeInfo::Of(TTypeKind::Integer, QStringLiteral("Integer")),
             [this] { return QVariant(fTimeout); },
             [this](const QVariant& v) { SetTimeout(v.toInt()); }}};
}

bool TQvOptionsNexus::GetTransportWinsock()
{
    return !fTransportNamedPipe && !fTransportSharedMemory;
}

// The user's time-out counts only above the floor: 48000 gives 120000, 200000 stays 200000.
int32_t TQvOptionsNexus::GetTimeoutLivestockSummary()
{
    return fTimeout >= 120000 ? fTimeout : 120000;
}

int32_t TQvOptionsNexus::GetTimeoutFeedDemandEvents()
{
    return fTimeout > 500000 ? fTimeout : 500000;
}

void TQvOptionsNexus::SetTimeout(int32_t AValue)
{
    // A given 30000 becomes 48000, and the raised value is what SaveAll then reads through the
    // descriptor.
    fTimeout = AValue > DefaultTimeout ? AValue : DefaultTimeout;
    fQvOptions->SaveAll(*this, QString());
}
