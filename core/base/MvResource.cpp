#include "core/base/MvResource.h"

#include <QHash>
#include <mutex>
#include <shared_mutex>

namespace {

struct TResourceTexts
{
    std::shared_mutex Lock;
    QHash<uint16_t, QString> Texts;
};

TResourceTexts& Resources()
{
    static TResourceTexts resources;
    return resources;
}

} // namespace

void RegisterResString(uint16_t id, const QString& text)
{
    std::unique_lock guard(Resources().Lock);
    Resources().Texts.insert(id, text);
}

QString LoadResString(uint16_t id)
{
    std::shared_lock guard(Resources().Lock);
    return Resources().Texts.value(id);
}
