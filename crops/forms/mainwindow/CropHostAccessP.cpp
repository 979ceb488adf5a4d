/*
 * Fetches the permission service from the global container and treats the cropping host as
 * read-only unless the check of its access item answers urOk.
 */
#include "crops/forms/mainwindow/CropHostAccessP.h"

#include "access/UacTypes.h"
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"

#include <cstdint>

namespace {

constexpr int32_t HostAccessItem = 10;

} // namespace

std::shared_ptr<IUacPermission> CropPermission()
{
    return GlobalContainer().Resolve<IUacPermission>();
}

bool CropHostReadOnly(IUacPermission& aPermission)
{
    return aPermission.UserHasPermission(HostAccessItem, atAllowed, NoDataValue) != urOk;
}
