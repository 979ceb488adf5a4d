#pragma once

// The tree of checks the dialog shows: module, then category, then check. The provider resolves
// every registered check afresh for each tree, so a new tree holds checks that have never run.

#include "platform/ioc/IocContainer.h"
#include "upgrade/checks/Qv.Check.Interfaces.h"

#include <vector>

class TIntegrityCheckTree : public IIntegrityCheckTree
{
public:
    // A group node: the root, a module or a category.
    TIntegrityCheckTree() = default;
    // A check node: everything but Execute and Clear is the check's.
    explicit TIntegrityCheckTree(std::shared_ptr<IIntegrityCheck> aCheck);

    QString GetName() override;
    TCheckProgressEvent GetProgressCallback() override;
    bool GetExecuteFinished() override;
    int GetErrorCount() override;
    // The children's errors one child after another; null beyond the last.
    std::shared_ptr<IIntegrityError> GetError(int aIndex) override;
    TQuorvelModules GetModule() override;
    bool GetTerminate() override;
    void SetTerminate(bool aValue) override;
    QString GetCategory() override;
    void SetModule(TQuorvelModules aValue) override;
    void SetCategory(const QString& aValue) override;
    // Children added later take it; those already added keep theirs until the next Execute.
    void SetProgressCallback(TCheckProgressEvent aValue) override;
    void Clear() override;
    // The node's check, then its children in order up to and including the first that fails.
    bool Execute(bool aStopOnError) override;

    bool GetIsCheck() override { return fCheck != nullptr; }
    int GetChildCount() override { return int(fChildren.size()); }
    // EListError outside the list.
    std::shared_ptr<IIntegrityCheckTree> GetChildren(int aIndex) override;
    std::shared_ptr<IIntegrityCheckTree> AddChild() override;
    std::shared_ptr<IIntegrityCheckTree> AddChild(std::shared_ptr<IIntegrityCheck> aChild) override;
    std::shared_ptr<IIntegrityCheckTree>
    AddChild(std::shared_ptr<IIntegrityCheckTree> aChild) override;

private:
    std::vector<std::shared_ptr<IIntegrityCheckTree>> fChildren;
    std::shared_ptr<IIntegrityCheck> fCheck;
    TQuorvelModules fModule = TQuorvelModules::qmNoModule;
    QString fCategory;
    TCheckProgressEvent fCallback;
};

class TIntegrityCheckProvider : public IIntegrityCheckProvider
{
public:
    // The checks are those registered in aContainer, which must outlive the provider.
    explicit TIntegrityCheckProvider(TContainer& aContainer);
    std::shared_ptr<IIntegrityCheckTree> GetChecks() override;

private:
    TContainer& fContainer;
};

// Whether the tree offers the check: the cropping checks only under the switch "S" or "CIC".
bool IsCheckIncluded(IIntegrityCheck& aCheck);

// Registers TCheck as an integrity check; the container sets its module, category and name on
// every new instance. The caller says how it is made (DelegateTo) where its default
// constructor does not serve.
template <class TCheck>
TRegistration<TCheck> RegisterIntegrityCheck(TContainer& aContainer, TQuorvelModules aModule,
                                             const QString& aCategory, const QString& aName)
{
    auto registration = aContainer.RegisterType<TCheck>();
    registration.template Implements<IIntegrityCheck>().InjectProperties(
        [aModule, aCategory, aName](TCheck& aCheck) {
            aCheck.SetModule(aModule);
            aCheck.SetCategory(aCategory);
            aCheck.SetName(aName);
        });
    return registration;
}
