/*
 * Answers access checks from a fixed set of item ids, behind a factory that returns only the
 * interface.
 */
#include "testing/crops/CropTestPermission.h"

#include "access/UacAuth.h"
#include "access/UacRegModule.h"

namespace {

class TCropMainPermission : public TUacPermissionDefault
{
public:
    explicit TCropMainPermission(std::set<int32_t> aItems)
        : fItems(std::move(aItems))
    {}
    // The access type and the last argument are ignored, so a listed item passes whatever kind of
    // access is asked for.
    TUACResult UserHasPermission(int32_t aItem, TAccessTypes, int32_t) override
    {
        return aItem == PropertyAccessItemID || fItems.count(aItem) ? urOk : urFail;
    }

private:
    std::set<int32_t> fItems;
};

} // namespace

std::shared_ptr<IUacPermission> CropMainPermission(std::set<int32_t> aItems)
{
    return std::make_shared<TCropMainPermission>(std::move(aItems));
}
