#pragma once

// The warehouse's entry points that the program's menus call. Each opens one of the warehouse
// dialogs; the dialogs are widgets of the layers above, which hand their openers in here when
// they register.

#include <functional>
#include <memory>

class TContainer;

class IQuorvelWarehouse
{
public:
    virtual ~IQuorvelWarehouse() = default;
    virtual void Subscribe() = 0;
    virtual void ImportPermissions() = 0;
    virtual void GrantPermissions() = 0;
    virtual void RequestPermissions() = 0;
    virtual void RevokePermissions() = 0;
    virtual void ViewEditConfig() = 0;
    virtual bool HasRequests() = 0;
};

// The dialogs behind the entry points; one not set does nothing.
struct TQuorvelWarehouseDialogs
{
    std::function<void()> Subscribe;
    std::function<void()> ImportPermissions;
    std::function<void()> GrantPermissions;
    std::function<void()> RequestPermissions;
    std::function<void()> RevokePermissions;
    std::function<void()> ViewEditConfig;
};
TQuorvelWarehouseDialogs& QuorvelWarehouseDialogs();

class TQuorvelWarehouse : public IQuorvelWarehouse
{
public:
    // Without a check the web layer's internet check is asked.
    explicit TQuorvelWarehouse(std::function<bool()> aCheckInternet = nullptr);

    void Subscribe() override;
    void ImportPermissions() override;
    void GrantPermissions() override;
    void RequestPermissions() override;
    void RevokePermissions() override;
    void ViewEditConfig() override;
    bool HasRequests() override;

private:
    bool CheckInternet() const;

    std::function<bool()> fCheckInternet;
};

// Binds IQuorvelWarehouse in the container.
void RegisterQuorvelWarehouse(TContainer& aContainer);
