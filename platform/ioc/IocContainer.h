#pragma once

// The dependency-injection container. Services are types (mostly abstract interfaces) held by
// std::shared_ptr; a component is registered for one or more of them, optionally under a name,
// with a lifetime and a way to be made. Registration happens before Build, resolution after it.

#include "core/base/MvExcept.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

QV_DECLARE_EXCEPTION(EContainerException, EMvException);
// A registration that cannot be accepted (after Build, or inconsistent with the others).
QV_DECLARE_EXCEPTION(ERegistrationException, EContainerException);
// A service that cannot be given out (not built, not registered, cyclic, factory failed).
QV_DECLARE_EXCEPTION(EResolveException, EContainerException);

enum class TLifetimeType {
    Transient,          // a new instance per resolution
    Singleton,          // one instance for the container
    SingletonPerThread, // one instance per thread, released when the thread ends
    Releasable          // one instance until its lifetime manager releases it
};

class TContainer;

// The lifetime manager of a releasable singleton: the first resolution makes the instance,
// later ones give the same, until Release; the next resolution after it makes a new one.
class TReleasableSingletonLifetime
{
public:
    virtual ~TReleasableSingletonLifetime();
    // Lets go of the instance; those who still hold it keep it alive.
    void Release();
    bool HasInstance() const;

protected:
    // Runs once for each new instance, outside the manager's lock.
    virtual void DoAfterConstruction(const std::shared_ptr<void>& instance);

private:
    friend class TContainer;
    std::shared_ptr<void> Instance(const std::function<std::shared_ptr<void>()>& create);

    mutable std::mutex FLock;
    std::shared_ptr<void> FInstance;
};

namespace IocDetail {

using TErasedPtr = std::shared_ptr<void>;
using TErasedFactory = std::function<TErasedPtr(TContainer&)>;
// Turns the component pointer into a pointer to one service (adjusting for multiple bases).
using TServiceCast = std::function<TErasedPtr(const TErasedPtr&)>;

QString TypeName(const std::type_info& type);

class TPerThreadStore;

// What the container knows of one registered component.
struct TComponentModel
{
    TComponentModel(std::type_index type, const QString& typeName);
    ~TComponentModel();

    struct TService
    {
        std::type_index Type;
        QString TypeName;
        QString Name;
        TServiceCast Cast;
    };

    std::type_index ComponentType;
    QString ComponentTypeName;
    TErasedFactory Factory;
    // Run on every new instance after it is made, in the order given.
    std::vector<std::function<void(const TErasedPtr&)>> Injections;
    TLifetimeType Lifetime = TLifetimeType::Transient;
    std::vector<TService> Services;
    // Used when no service was named: the component is its own service.
    TService Self;

    std::mutex SingletonLock;
    TErasedPtr SingletonInstance;
    std::shared_ptr<TPerThreadStore> PerThread;
    std::shared_ptr<TReleasableSingletonLifetime> Releasable;
};

template <class TComponent> TErasedFactory DefaultFactory()
{
    if constexpr (!std::is_abstract_v<TComponent> &&
                  std::is_constructible_v<TComponent, TContainer&>) {
        return [](TContainer& c) -> TErasedPtr { return std::make_shared<TComponent>(c); };
    } else if constexpr (!std::is_abstract_v<TComponent> &&
                         std::is_default_constructible_v<TComponent>) {
        return [](TContainer&) -> TErasedPtr { return std::make_shared<TComponent>(); };
    } else {
        return {};
    }
}

template <class TComponent, class TService> TServiceCast CastTo()
{
    static_assert(std::is_convertible_v<TComponent*, TService*>,
                  "the component does not implement the service");
    return [](const TErasedPtr& component) -> TErasedPtr {
        std::shared_ptr<TService> service = std::static_pointer_cast<TComponent>(component);
        return service;
    };
}

} // namespace IocDetail

// The fluent handle that RegisterType and RegisterInstance return.
template <class TComponent> class TRegistration
{
public:
    TRegistration(TContainer& container, IocDetail::TComponentModel& model)
        : FContainer(container)
        , FModel(model)
    {}

    // Registers the component as the service TService, optionally under a name.
    template <class TService> TRegistration& Implements(const QString& name = QString());

    TRegistration& AsSingleton() { return SetLifetime(TLifetimeType::Singleton); }
    TRegistration& AsSingletonPerThread() { return SetLifetime(TLifetimeType::SingletonPerThread); }
    TRegistration& AsTransient() { return SetLifetime(TLifetimeType::Transient); }
    // One instance at a time, kept until the manager releases it.
    TRegistration& AsReleasableSingleton(std::shared_ptr<TReleasableSingletonLifetime> lifetime);

    // Makes the instances with the given function; it receives the container so that it can
    // resolve the component's collaborators.
    TRegistration& DelegateTo(std::function<std::shared_ptr<TComponent>(TContainer&)> factory);
    TRegistration& DelegateTo(std::function<std::shared_ptr<TComponent>()> factory);

    // Sets properties on every new instance once it is made (a ready instance is left as is).
    TRegistration& InjectProperties(std::function<void(TComponent&)> inject);

private:
    TRegistration& SetLifetime(TLifetimeType lifetime);

    TContainer& FContainer;
    IocDetail::TComponentModel& FModel;
};

class TContainer
{
public:
    TContainer();
    ~TContainer();
    TContainer(const TContainer&) = delete;
    TContainer& operator=(const TContainer&) = delete;

    // Registers a component made by its default constructor, by a constructor taking the
    // container, or by the function given to DelegateTo.
    template <class TComponent> TRegistration<TComponent> RegisterType();

    // Shorthand for RegisterType<TComponent>().Implements<TService>(name).
    template <class TService, class TComponent>
    TRegistration<TComponent> RegisterType(const QString& name = QString());

    // Registers a ready instance: every resolution gives this object.
    template <class TComponent>
    TRegistration<TComponent> RegisterInstance(std::shared_ptr<TComponent> instance);

    // Checks the registrations and opens the container for resolution. Registering is refused
    // from then on, so that resolution needs no lock on the registrations.
    void Build();
    bool IsBuilt() const { return FBuilt; }

    // The default registration of the service: the last one registered without a name, or the
    // only one when all are named.
    template <class TService> std::shared_ptr<TService> Resolve();
    template <class TService> std::shared_ptr<TService> Resolve(const QString& name);

    // One instance from every registration of the service, named or not, in registration order.
    template <class TService> std::vector<std::shared_ptr<TService>> ResolveAll();

    template <class TService> bool HasService() const;
    template <class TService> bool HasService(const QString& name) const;

    // Used by TRegistration; not for callers.
    void CheckNotBuilt(const QString& what) const;

private:
    void CheckBuilt(const QString& serviceName) const;
    IocDetail::TComponentModel& AddModel(std::type_index type, const QString& typeName,
                                         IocDetail::TErasedFactory factory);
    struct TServiceEntry
    {
        IocDetail::TComponentModel* Model;
        const IocDetail::TComponentModel::TService* Service;
    };
    const TServiceEntry* Find(std::type_index service, const QString& serviceName,
                              const QString* name) const;
    const TServiceEntry* FindNoThrow(std::type_index service, const QString* name) const;
    std::vector<IocDetail::TErasedPtr> ResolveAllErased(std::type_index service,
                                                        const QString& serviceName);
    IocDetail::TErasedPtr ResolveErased(std::type_index service, const QString& serviceName,
                                        const QString* name);
    IocDetail::TErasedPtr Instance(IocDetail::TComponentModel& model);
    IocDetail::TErasedPtr Create(IocDetail::TComponentModel& model);

    std::vector<std::unique_ptr<IocDetail::TComponentModel>> FModels;
    std::unordered_map<std::type_index, std::vector<TServiceEntry>> FServices;
    bool FBuilt = false;
};

// Resolves its service on first use and keeps it, for collaborators that are needed late or
// not at all. The container must outlive it.
template <class TService> class TLazy
{
public:
    explicit TLazy(TContainer& container, QString name = QString())
        : FContainer(&container)
        , FName(std::move(name))
    {}

    const std::shared_ptr<TService>& Value()
    {
        std::lock_guard lock(*FLock);
        if (!FValue)
            FValue = FName.isEmpty() ? FContainer->Resolve<TService>()
                                     : FContainer->Resolve<TService>(FName);
        return FValue;
    }
    TService* operator->() { return Value().get(); }
    bool IsValueCreated() const
    {
        std::lock_guard lock(*FLock);
        return FValue != nullptr;
    }

private:
    TContainer* FContainer;
    QString FName;
    std::shared_ptr<TService> FValue;
    std::unique_ptr<std::mutex> FLock = std::make_unique<std::mutex>();
};

// --- templates ------------------------------------------------------------------------------

template <class TComponent>
template <class TService>
TRegistration<TComponent>& TRegistration<TComponent>::Implements(const QString& name)
{
    FContainer.CheckNotBuilt(FModel.ComponentTypeName);
    FModel.Services.push_back({std::type_index(typeid(TService)),
                               IocDetail::TypeName(typeid(TService)), name,
                               IocDetail::CastTo<TComponent, TService>()});
    return *this;
}

template <class TComponent>
TRegistration<TComponent>& TRegistration<TComponent>::SetLifetime(TLifetimeType lifetime)
{
    FContainer.CheckNotBuilt(FModel.ComponentTypeName);
    FModel.Lifetime = lifetime;
    return *this;
}

template <class TComponent>
TRegistration<TComponent>& TRegistration<TComponent>::AsReleasableSingleton(
    std::shared_ptr<TReleasableSingletonLifetime> lifetime)
{
    if (!lifetime)
        throw ERegistrationException(
            QStringLiteral("%1 needs a lifetime manager").arg(FModel.ComponentTypeName));
    SetLifetime(TLifetimeType::Releasable);
    FModel.Releasable = std::move(lifetime);
    return *this;
}

template <class TComponent>
TRegistration<TComponent>& TRegistration<TComponent>::DelegateTo(
    std::function<std::shared_ptr<TComponent>(TContainer&)> factory)
{
    FContainer.CheckNotBuilt(FModel.ComponentTypeName);
    FModel.Factory = [factory = std::move(factory)](TContainer& c) -> IocDetail::TErasedPtr {
        return factory(c);
    };
    return *this;
}

template <class TComponent>
TRegistration<TComponent>&
TRegistration<TComponent>::DelegateTo(std::function<std::shared_ptr<TComponent>()> factory)
{
    return DelegateTo(std::function<std::shared_ptr<TComponent>(TContainer&)>(
        [factory = std::move(factory)](TContainer&) { return factory(); }));
}

template <class TComponent>
TRegistration<TComponent>&
TRegistration<TComponent>::InjectProperties(std::function<void(TComponent&)> inject)
{
    FContainer.CheckNotBuilt(FModel.ComponentTypeName);
    FModel.Injections.push_back([inject = std::move(inject)](const IocDetail::TErasedPtr& p) {
        inject(*std::static_pointer_cast<TComponent>(p));
    });
    return *this;
}

template <class TComponent> TRegistration<TComponent> TContainer::RegisterType()
{
    auto& model =
        AddModel(std::type_index(typeid(TComponent)), IocDetail::TypeName(typeid(TComponent)),
                 IocDetail::DefaultFactory<TComponent>());
    model.Self.Cast = IocDetail::CastTo<TComponent, TComponent>();
    return TRegistration<TComponent>(*this, model);
}

template <class TService, class TComponent>
TRegistration<TComponent> TContainer::RegisterType(const QString& name)
{
    auto registration = RegisterType<TComponent>();
    registration.template Implements<TService>(name);
    return registration;
}

template <class TComponent>
TRegistration<TComponent> TContainer::RegisterInstance(std::shared_ptr<TComponent> instance)
{
    if (!instance)
        throw ERegistrationException(QStringLiteral("Cannot register an empty instance of %1")
                                         .arg(IocDetail::TypeName(typeid(TComponent))));
    auto& model =
        AddModel(std::type_index(typeid(TComponent)), IocDetail::TypeName(typeid(TComponent)),
                 [instance](TContainer&) -> IocDetail::TErasedPtr { return instance; });
    model.Self.Cast = IocDetail::CastTo<TComponent, TComponent>();
    model.Lifetime = TLifetimeType::Singleton;
    model.SingletonInstance = instance;
    return TRegistration<TComponent>(*this, model);
}

template <class TService> std::shared_ptr<TService> TContainer::Resolve()
{
    return std::static_pointer_cast<TService>(ResolveErased(
        std::type_index(typeid(TService)), IocDetail::TypeName(typeid(TService)), nullptr));
}

template <class TService> std::shared_ptr<TService> TContainer::Resolve(const QString& name)
{
    return std::static_pointer_cast<TService>(ResolveErased(
        std::type_index(typeid(TService)), IocDetail::TypeName(typeid(TService)), &name));
}

template <class TService> std::vector<std::shared_ptr<TService>> TContainer::ResolveAll()
{
    std::vector<std::shared_ptr<TService>> services;
    for (auto& erased :
         ResolveAllErased(std::type_index(typeid(TService)), IocDetail::TypeName(typeid(TService))))
        services.push_back(std::static_pointer_cast<TService>(erased));
    return services;
}

template <class TService> bool TContainer::HasService() const
{
    return FindNoThrow(std::type_index(typeid(TService)), nullptr) != nullptr;
}

template <class TService> bool TContainer::HasService(const QString& name) const
{
    return FindNoThrow(std::type_index(typeid(TService)), &name) != nullptr;
}
