#pragma once

// Older datasets kept the property rights of each module in an access item of its own
// (livestock 3, cropping 9, weather 54, grazing 63); newer ones have one item, "Allowed
// Properties" (70). The upgrade gives every role item 70's rights, merged from the livestock and
// cropping items, and removes the old items' rows. The merge and the removal are one
// transaction: a failure part-way leaves every role as it was, and the step can run again.

#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TDbDatabase;
class ICategorisedMessageLogger;

class TdmPropertyPermissionUpgrade
{
public:
    // One role's merge for one property; property 0 holds the role's default rights.
    struct TPropertyPerm
    {
        int32_t RoleID = 0;
        int32_t PropertyID = 0;
        std::optional<int64_t> PermAi1;
        std::optional<int64_t> PermAi2;
        int64_t PermFinal = 0;
    };

    static constexpr int32_t LivestockPropertiesItem = 3;
    static constexpr int32_t CroppingPropertiesItem = 9;
    static constexpr int32_t WeatherPropertiesItem = 54;
    static constexpr int32_t GrazingPropertiesItem = 63;
    static constexpr int32_t PropertiesItem = 70;

    // Without a message logger nothing is reported.
    TdmPropertyPermissionUpgrade(TDbDatabase& aDatabase,
                                 std::shared_ptr<ICategorisedMessageLogger> aMessages = nullptr);

    // Whether the dataset still waits for the upgrade: item 70 has no rights yet.
    static bool IsRequired(TDbDatabase& aDatabase);

    // The template tables get the shipped defaults; any other dataset the merge.
    void SetupNewPropertyPermissions(bool aForTemplateTables);

    // The merged rows of the last run, in role and property order; kept only with a logger.
    const std::vector<TPropertyPerm>& PropertyPerms() const { return fPropertyPerms; }

private:
    void SetNewPropertyAccessItemDefaults();
    std::vector<TPropertyPerm> MergeRole(int32_t aRoleID);
    void DeleteOldPropertyPermissionsRecords();
    void Report();

    TDbDatabase& fDatabase;
    std::shared_ptr<ICategorisedMessageLogger> fMessages;
    std::vector<TPropertyPerm> fPropertyPerms;
};
