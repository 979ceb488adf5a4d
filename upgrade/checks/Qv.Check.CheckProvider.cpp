/*
 * Arranges integrity checks in a tree and lets the whole tree be used like a single check. A node
 * either wraps a check and forwards to it, or is a group that keeps its own name, module and
 * callback and combines its children's answers. The provider resolves the checks from the
 * container, drops those not included, and hangs each under a node for its module and, if it has
 * one, its category.
 */
#include "upgrade/checks/Qv.Check.CheckProvider.h"

#include "core/base/RtlExcept.h"
#include "datasets/Qv.Session.h"

TIntegrityCheckTree::TIntegrityCheckTree(std::shared_ptr<IIntegrityCheck> aCheck)
    : fCheck(std::move(aCheck))
{}

QString TIntegrityCheckTree::GetName()
{
    return fCheck ? fCheck->GetName() : fCategory;
}

TCheckProgressEvent TIntegrityCheckTree::GetProgressCallback()
{
    return fCheck ? fCheck->GetProgressCallback() : fCallback;
}

// A group has finished when no child is unfinished, so one without children counts as finished.
bool TIntegrityCheckTree::GetExecuteFinished()
{
    if (fCheck)
        return fCheck->GetExecuteFinished();
    for (const auto& child : fChildren)
        if (!child->GetExecuteFinished())
            return false;
    return true;
}

int TIntegrityCheckTree::GetErrorCount()
{
    if (fCheck)
        return fCheck->GetErrorCount();
    int count = 0;
    for (const auto& child : fChildren)
        count += child->GetErrorCount();
    return count;
}

// Numbers the children's errors in one run. With children holding 2 and 3 errors, index 3 skips
// the first child, offset becomes 2, and the second child is asked for its error 1. Index 5 is
// past them all and gives null.
std::shared_ptr<IIntegrityError> TIntegrityCheckTree::GetError(int aIndex)
{
    if (fCheck)
        return fCheck->GetError(aIndex);
    int offset = 0;
    for (const auto& child : fChildren) {
        const int count = child->GetErrorCount();
        if (aIndex - offset < count)
            return child->GetError(aIndex - offset);
        offset += count;
    }
    return nullptr;
}

TQuorvelModules TIntegrityCheckTree::GetModule()
{
    return fCheck ? fCheck->GetModule() : fModule;
}

// One child asked to stop is enough for the group to report it, while SetTerminate passes its
// value to every child.
bool TIntegrityCheckTree::GetTerminate()
{
    if (fCheck)
        return fCheck->GetTerminate();
    for (const auto& child : fChildren)
        if (child->GetTerminate())
            return true;
    return false;
}

void TIntegrityCheckTree::SetTerminate(bool aValue)
{
    if (fCheck) {
        fCheck->SetTerminate(aValue);
        return;
    }
    for (const auto& child : fChildren)
        child->SetTerminate(aValue);
}

QString TIntegrityCheckTree::GetCategory()
{
    return fCheck ? fCheck->GetCategory() : fCategory;
}

void TIntegrityCheckTree::SetModule(TQuorvelModules aValue)
{
    if (fCheck)
        fCheck->SetModule(aValue);
    else
        fModule = aValue;
}

void TIntegrityCheckTree::SetCategory(const QString& aValue)
{
    if (fCheck)
        fCheck->SetCategory(aValue);
    else
        fCategory = aValue;
}

void TIntegrityCheckTree::SetProgressCallback(TCheckProgressEvent aValue)
{
    if (fCheck)
        fCheck->SetProgressCallback(std::move(aValue));
    else
        fCallback = std::move(aValue);
}

void TIntegrityCheckTree::Clear()
{
    if (fCheck)
        fCheck->Clear();
    for (const auto& child : fChildren)
        child->Clear();
}

// Children run in the order they were added. The first false result keeps later children from
// running, though they are still handed the callback.
bool TIntegrityCheckTree::Execute(bool aStopOnError)
{
    bool result = true;
    if (fCheck)
        result = fCheck->Execute(aStopOnError);
    for (const auto& child : fChildren) {
        // Handed on again at each run, because a callback set on this node after AddChild has not
        // reached the children.
        child->SetProgressCallback(GetProgressCallback());
        if (result)
            result = child->Execute(aStopOnError);
    }
    return result;
}

std::shared_ptr<IIntegrityCheckTree> TIntegrityCheckTree::GetChildren(int aIndex)
{
    if (aIndex < 0 || aIndex >= GetChildCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
    return fChildren[size_t(aIndex)];
}

std::shared_ptr<IIntegrityCheckTree> TIntegrityCheckTree::AddChild()
{
    // The cast selects the overload that takes a tree node, which does the actual adding.
    return AddChild(
        std::static_pointer_cast<IIntegrityCheckTree>(std::make_shared<TIntegrityCheckTree>()));
}

std::shared_ptr<IIntegrityCheckTree>
TIntegrityCheckTree::AddChild(std::shared_ptr<IIntegrityCheck> aChild)
{
    return AddChild(std::static_pointer_cast<IIntegrityCheckTree>(
        std::make_shared<TIntegrityCheckTree>(std::move(aChild))));
}

std::shared_ptr<IIntegrityCheckTree>
TIntegrityCheckTree::AddChild(std::shared_ptr<IIntegrityCheckTree> aChild)
{
    // For a node that wraps a check this goes through to the check and replaces the callback it
    // had.
    aChild->SetProgressCallback(GetProgressCallback());
    fChildren.push_back(aChild);
    return aChild;
}

namespace {

// Compares direct children only, so the root has to hold nothing but module nodes.
std::shared_ptr<IIntegrityCheckTree> FindOrAddModuleNode(IIntegrityCheckTree& aRoot,
                                                         TQuorvelModules aModule)
{
    for (int i = 0; i < aRoot.GetChildCount(); ++i)
        if (aRoot.GetChildren(i)->GetModule() == aModule)
            return aRoot.GetChildren(i);
    auto node = aRoot.AddChild();
    node->SetModule(aModule);
    return node;
}

std::shared_ptr<IIntegrityCheckTree>
FindOrAddCategoryNode(const std::shared_ptr<IIntegrityCheckTree>& aModuleNode,
                      const QString& aCategory)
{
    // Checks without a category hang directly on the module node, beside its category nodes.
    if (aCategory.isEmpty())
        return aModuleNode;
    for (int i = 0; i < aModuleNode->GetChildCount(); ++i)
        if (aModuleNode->GetChildren(i)->GetCategory() == aCategory)
            return aModuleNode->GetChildren(i);
    auto node = aModuleNode->AddChild();
    node->SetCategory(aCategory);
    return node;
}

} // namespace

// Cropping checks need support mode or their own startup flag; checks of other modules are always
// included.
bool IsCheckIncluded(IIntegrityCheck& aCheck)
{
    const TQvStartupFlags& flags = QvStartupFlags();
    return aCheck.GetModule() != TQuorvelModules::qmCropping || flags.SupportMode ||
           flags.CroppingChecks;
}

TIntegrityCheckProvider::TIntegrityCheckProvider(TContainer& aContainer)
    : fContainer(aContainer)
{}

// Builds a new tree at each call. Module and category nodes appear in the order their first
// included check is resolved, and a module whose checks are all left out gets no node.
std::shared_ptr<IIntegrityCheckTree> TIntegrityCheckProvider::GetChecks()
{
    auto root = std::make_shared<TIntegrityCheckTree>();
    for (const auto& check : fContainer.ResolveAll<IIntegrityCheck>()) {
        if (!IsCheckIncluded(*check))
            continue;
        const auto moduleNode = FindOrAddModuleNode(*root, check->GetModule());
        FindOrAddCategoryNode(moduleNode, check->GetCategory())->AddChild(check);
    }
    return root;
}
