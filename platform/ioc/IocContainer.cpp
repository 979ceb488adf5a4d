/*
 * Turns registrations into a lookup table and makes component instances from it. Build checks the
 * models and indexes them by service type; from then on a resolution finds an entry, gets the
 * component from Instance according to its lifetime, and casts it to the service asked for.
 * Instances travel as untyped pointers to the component until that cast. A per-thread list of
 * components being made exposes cycles, and per-thread instances are dropped by a guard that runs
 * when their thread ends.
 */
#include "platform/ioc/IocContainer.h"

#include <algorithm>
#include <cxxabi.h>
#include <thread>

namespace IocDetail {

QString TypeName(const std::type_info& type)
{
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. On failure
    // the raw type name is used, which is enough for messages.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : type.name());
}

// The instances of one per-thread registration. A thread's instance is released when the
// thread ends, so that a later thread that happens to get the same id never inherits it.
class TPerThreadStore : public std::enable_shared_from_this<TPerThreadStore>
{
public:
    TErasedPtr Get()
    {
        std::lock_guard lock(FLock);
        auto it = FInstances.find(std::this_thread::get_id());
        return it == FInstances.end() ? nullptr : it->second;
    }

    // Keeps the first instance stored for the calling thread and returns it.
    TErasedPtr Put(TErasedPtr instance);

    void Release(std::thread::id thread)
    {
        // Declared outside the locked block so that it outlives the lock.
        TErasedPtr released;
        {
            std::lock_guard lock(FLock);
            auto it = FInstances.find(thread);
            if (it == FInstances.end())
                return;
            released = std::move(it->second);
            FInstances.erase(it);
        }
        // The instance's destructor runs here, outside the lock.
    }

private:
    std::mutex FLock;
    std::unordered_map<std::thread::id, TErasedPtr> FInstances;
};

namespace {

struct TThreadExitGuard
{
    // Weak, so that a long-running thread does not keep the store of a destroyed container alive;
    // such a store is skipped at thread exit.
    std::vector<std::weak_ptr<TPerThreadStore>> Stores;
    ~TThreadExitGuard()
    {
        const auto self = std::this_thread::get_id();
        for (auto& weak : Stores)
            if (auto store = weak.lock())
                store->Release(self);
    }
};

thread_local TThreadExitGuard tThreadExitGuard;

// The components being created on this thread, to report a cycle instead of recursing forever.
thread_local std::vector<const TComponentModel*> tResolving;

// Marks a model as being created on this thread for the life of the scope. When the constructor
// throws, nothing was pushed and the destructor does not run, so pushes and pops stay balanced.
// Two threads making the same component are no cycle, as each has its own list.
class TResolvingScope
{
public:
    explicit TResolvingScope(const TComponentModel& model)
    {
        if (std::find(tResolving.begin(), tResolving.end(), &model) != tResolving.end())
            throw EResolveException(QStringLiteral("Circular dependency detected while creating %1")
                                        .arg(model.ComponentTypeName));
        tResolving.push_back(&model);
    }
    ~TResolvingScope() { tResolving.pop_back(); }
    TResolvingScope(const TResolvingScope&) = delete;
    TResolvingScope& operator=(const TResolvingScope&) = delete;
};

} // namespace

TErasedPtr TPerThreadStore::Put(TErasedPtr instance)
{
    {
        std::lock_guard lock(FLock);
        auto [it, inserted] = FInstances.emplace(std::this_thread::get_id(), instance);
        if (!inserted)
            return it->second;
    }
    // Reached only when a new entry was stored, so the thread's guard learns of a store just when
    // it has something to release there.
    tThreadExitGuard.Stores.push_back(weak_from_this());
    return instance;
}

// Self starts without a Cast; RegisterType and RegisterInstance fill it in, since only they know
// the component's static type.
TComponentModel::TComponentModel(std::type_index type, const QString& typeName)
    : ComponentType(type)
    , ComponentTypeName(typeName)
    , Self{type, typeName, QString(), {}}
{}

TComponentModel::~TComponentModel() = default;

} // namespace IocDetail

using namespace IocDetail;

TReleasableSingletonLifetime::~TReleasableSingletonLifetime() = default;

void TReleasableSingletonLifetime::Release()
{
    TErasedPtr released;
    {
        std::lock_guard lock(FLock);
        released = std::move(FInstance);
        FInstance.reset();
    }
    // The instance's destructor, when this was its last holder, runs outside the lock.
}

bool TReleasableSingletonLifetime::HasInstance() const
{
    std::lock_guard lock(FLock);
    return FInstance != nullptr;
}

void TReleasableSingletonLifetime::DoAfterConstruction(const TErasedPtr&) {}

// Creation runs under the lock, so concurrent callers wait and share one instance. If create
// throws, FInstance stays empty and the next call tries again.
TErasedPtr TReleasableSingletonLifetime::Instance(const std::function<TErasedPtr()>& create)
{
    TErasedPtr made;
    {
        std::lock_guard lock(FLock);
        if (FInstance)
            return FInstance;
        made = create();
        FInstance = made;
    }
    // Called after the lock is dropped, so an override may itself call HasInstance or Release
    // without blocking on FLock.
    DoAfterConstruction(made);
    return made;
}

TContainer::TContainer() = default;

TContainer::~TContainer() = default;

// Keeps registrations frozen after Build: FServices holds pointers into the Services vectors of
// the models, and these would dangle if a later Implements made a vector grow.
void TContainer::CheckNotBuilt(const QString& what) const
{
    if (FBuilt)
        throw ERegistrationException(
            QStringLiteral("The container is already built: cannot register %1").arg(what));
}

void TContainer::CheckBuilt(const QString& serviceName) const
{
    if (!FBuilt)
        throw EResolveException(
            QStringLiteral("The container is not built yet: cannot resolve %1").arg(serviceName));
}

TComponentModel& TContainer::AddModel(std::type_index type, const QString& typeName,
                                      TErasedFactory factory)
{
    CheckNotBuilt(typeName);
    auto model = std::make_unique<TComponentModel>(type, typeName);
    model->Factory = std::move(factory);
    // Models are held by unique_ptr so that the reference returned here, kept by TRegistration,
    // stays valid when FModels reallocates.
    FModels.push_back(std::move(model));
    return *FModels.back();
}

void TContainer::Build()
{
    CheckNotBuilt(QStringLiteral("anything"));
    // Collected locally and moved into FServices at the end, so a refused registration leaves the
    // container unbuilt with no half-filled index.
    std::unordered_map<std::type_index, std::vector<TServiceEntry>> services;
    for (auto& model : FModels) {
        // Checked only now because DelegateTo may supply the factory after RegisterType found no
        // usable constructor.
        if (!model->Factory)
            throw ERegistrationException(
                QStringLiteral("%1 has no usable constructor: register it with a factory")
                    .arg(model->ComponentTypeName));
        if (model->Lifetime == TLifetimeType::SingletonPerThread)
            model->PerThread = std::make_shared<TPerThreadStore>();
        // A component with no Implements call is indexed once, under its own type.
        const bool self = model->Services.empty();
        const auto count = self ? 1 : model->Services.size();
        for (std::size_t i = 0; i < count; ++i) {
            const auto& service = self ? model->Self : model->Services[i];
            auto& entries = services[service.Type];
            // Names must be unique within one service type; the same name under another service is
            // accepted. Unnamed registrations may repeat, and the last becomes the default.
            if (!service.Name.isEmpty()) {
                for (const auto& entry : entries)
                    if (entry.Service->Name == service.Name)
                        throw ERegistrationException(
                            QStringLiteral("%1 is registered twice under the name \"%2\"")
                                .arg(service.TypeName, service.Name));
            }
            entries.push_back({model.get(), &service});
        }
    }
    FServices = std::move(services);
    FBuilt = true;
}

// Returns null when nothing fits, with a null name meaning the default registration. For entries
// named "a", unnamed, unnamed, "d", the backward walk passes "d" and returns the third.
const TContainer::TServiceEntry* TContainer::FindNoThrow(std::type_index service,
                                                         const QString* name) const
{
    auto it = FServices.find(service);
    if (it == FServices.end() || it->second.empty())
        return nullptr;
    const auto& entries = it->second;
    if (name) {
        for (const auto& entry : entries)
            if (entry.Service->Name == *name)
                return &entry;
        return nullptr;
    }
    for (auto e = entries.rbegin(); e != entries.rend(); ++e)
        if (e->Service->Name.isEmpty())
            return &*e;
    // No unnamed entry exists here, so a lone entry is a named one and can be meant without its
    // name; with two or more the choice would be ambiguous.
    return entries.size() == 1 ? &entries.front() : nullptr;
}

const TContainer::TServiceEntry*
TContainer::Find(std::type_index service, const QString& serviceName, const QString* name) const
{
    CheckBuilt(serviceName);
    if (const auto* entry = FindNoThrow(service, name))
        return entry;
    // The lookup has failed already; what follows only picks the message that tells why.
    auto it = FServices.find(service);
    if (it == FServices.end())
        throw EResolveException(
            QStringLiteral("No component is registered for %1").arg(serviceName));
    if (name)
        throw EResolveException(
            QStringLiteral("No component is registered for %1 as \"%2\"").arg(serviceName, *name));
    throw EResolveException(
        QStringLiteral("%1 has several named registrations: resolve it by name").arg(serviceName));
}

TErasedPtr TContainer::ResolveErased(std::type_index service, const QString& serviceName,
                                     const QString* name)
{
    const auto* entry = Find(service, serviceName, name);
    // The cast comes last because a service base may lie at another address than the component
    // itself.
    return entry->Service->Cast(Instance(*entry->Model));
}

// An unregistered service gives an empty list, where a single resolve throws. If one component
// fails to be made, the exception discards the whole list.
std::vector<TErasedPtr> TContainer::ResolveAllErased(std::type_index service,
                                                     const QString& serviceName)
{
    CheckBuilt(serviceName);
    std::vector<TErasedPtr> services;
    auto it = FServices.find(service);
    if (it == FServices.end())
        return services;
    for (const auto& entry : it->second)
        services.push_back(entry.Service->Cast(Instance(*entry.Model)));
    return services;
}

TErasedPtr TContainer::Instance(TComponentModel& model)
{
    // Before any lock: a component that needs itself would otherwise wait on its own lock.
    TResolvingScope scope(model);
    switch (model.Lifetime) {
    case TLifetimeType::Transient:
        return Create(model);
    case TLifetimeType::Singleton: {
        // Held during creation, so competing threads wait for the one instance. If Create throws,
        // SingletonInstance stays empty and a later resolve retries.
        std::lock_guard lock(model.SingletonLock);
        if (!model.SingletonInstance)
            model.SingletonInstance = Create(model);
        return model.SingletonInstance;
    }
    case TLifetimeType::SingletonPerThread:
        // No lock spans Get and Put: an entry is keyed by the calling thread, so other threads
        // cannot fill it in between.
        if (auto existing = model.PerThread->Get())
            return existing;
        return model.PerThread->Put(Create(model));
    case TLifetimeType::Releasable:
        return model.Releasable->Instance([this, &model] { return Create(model); });
    }
    return nullptr;
}

TErasedPtr TContainer::Create(TComponentModel& model)
{
    TErasedPtr instance = model.Factory(*this);
    if (!instance)
        throw EResolveException(
            QStringLiteral("The factory of %1 returned no instance").arg(model.ComponentTypeName));
    // Injections get the component pointer, before any service cast, and finish before the
    // instance is stored or handed out. One that throws therefore leaves no half-configured
    // singleton behind.
    for (const auto& inject : model.Injections)
        inject(instance);
    return instance;
}
