/*
 * Separates setting a handler from delivering to it. Registering keys returns an IOnQvSignal, on
 * which the caller sets a handler afterwards; the client keeps the same object as an
 * IOnQvSignalProxy and reads the handler back when a signal arrives. Until one is set, a signal
 * for the key reaches the catch-all alone. The listener interface includes the sender one, so a
 * single object serves both roles.
 */
#pragma once

// The signal service resolved from the container: anonymous handlers per key, a catch-all
// handler, a pause, and sending to the main thread from any thread.

#include "core/signals/mvSignalClient.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>

using TQvSignal =
    std::function<void(const QString& aStrVal, int32_t aIntVal, const TObjectPtr& aObjVal)>;
using TQvKeyedSignal = std::function<void(const QString& aSignalKey, const QString& aStrVal,
                                          int32_t aIntVal, const TObjectPtr& aObjVal)>;

// The side of a registration that callers see: they can set a handler but not read it back. The
// overload is chosen by what the callable accepts, three values or none.
class IOnQvSignal
{
public:
    virtual ~IOnQvSignal() = default;
    virtual void OnSignal(TQvSignal handler) = 0;
    virtual void OnSignal(std::function<void()> handler) = 0;
};

// The client's side of the same object. The two boolean queries have to be asked before a handler
// is called, since calling an empty std::function throws std::bad_function_call.
class IOnQvSignalProxy : public IOnQvSignal
{
public:
    virtual bool GetHasSignalHandler() const = 0;
    virtual std::function<void()> GetSignalHandler() const = 0;
    virtual TQvSignal GetValuedSignalHandler() const = 0;
    virtual bool GetSignalHandlerIsValued() const = 0;
};

// Holds the two handler forms in separate slots; setting one does not clear the other. When both
// are filled, the valued one is called and the plain one is not, because Dispatch asks for the
// valued slot first.
class TOnQvSignalProxy : public IOnQvSignalProxy
{
public:
    void OnSignal(TQvSignal handler) override { fOnValuedSignal = std::move(handler); }
    void OnSignal(std::function<void()> handler) override { fOnSignal = std::move(handler); }
    bool GetHasSignalHandler() const override { return fOnValuedSignal || fOnSignal; }
    std::function<void()> GetSignalHandler() const override { return fOnSignal; }
    TQvSignal GetValuedSignalHandler() const override { return fOnValuedSignal; }
    bool GetSignalHandlerIsValued() const override { return static_cast<bool>(fOnValuedSignal); }

private:
    TQvSignal fOnValuedSignal;
    std::function<void()> fOnSignal;
};

// A value not given is sent as the empty text, -1 or no object.
class IQvSignalSender
{
public:
    virtual ~IQvSignalSender() = default;
    virtual void SendSignal(const QString& aSignal) = 0;
    virtual void SendSignal(const QString& aSignal, const QString& aStrVal) = 0;
    virtual void SendSignal(const QString& aSignal, int32_t aIntVal) = 0;
    virtual void SendSignal(const QString& aSignal, const TObjectPtr& aObjVal) = 0;
    virtual void SendSignal(const QString& aSignal, const QString& aStrVal, int32_t aIntVal,
                            const TObjectPtr& aObjVal) = 0;
    // Runs the send on the main thread: at once when called there, else queued to its event
    // loop without waiting.
    virtual void SendSignalAsync(const QString& aSignal) = 0;
    virtual void SendSignalAsync(const QString& aSignal, const QString& aStrVal) = 0;
    virtual void SendSignalAsync(const QString& aSignal, int32_t aIntVal) = 0;
    virtual void SendSignalAsync(const QString& aSignal, const TObjectPtr& aObjVal) = 0;
    virtual void SendSignalAsync(const QString& aSignal, const QString& aStrVal, int32_t aIntVal,
                                 const TObjectPtr& aObjVal) = 0;
};

class IQvSignalListener : public IQvSignalSender
{
public:
    virtual TQvKeyedSignal GetOnAnySignal() const = 0;
    // Replaces the single catch-all; an empty function turns it off.
    virtual void SetOnAnySignal(TQvKeyedSignal value) = 0;
    // One handler for every key that this call newly registers; none when no key was new.
    virtual std::shared_ptr<IOnQvSignal> RegisterFor(const QStringList& aSignals) = 0;
    // Works as a list of one key, so it returns null when that key is already registered.
    virtual std::shared_ptr<IOnQvSignal> RegisterFor(const QString& aSignal) = 0;
    virtual void UnRegister(const QString& aSignal) = 0;
    // Signals delivered meanwhile are dropped, not held back.
    virtual void StartIgnoringSignals() = 0;
    // The pause is a flag and not a count: one call ends it, however often StartIgnoringSignals
    // was called before.
    virtual void StopIgnoringSignals() = 0;
};

class IQvSignalClient : public IQvSignalListener
{};

class TQvSignalClient : public IQvSignalClient
{
public:
    TQvSignalClient();
    ~TQvSignalClient() override;

    void SendSignal(const QString& aSignal) override;
    void SendSignal(const QString& aSignal, const QString& aStrVal) override;
    void SendSignal(const QString& aSignal, int32_t aIntVal) override;
    void SendSignal(const QString& aSignal, const TObjectPtr& aObjVal) override;
    void SendSignal(const QString& aSignal, const QString& aStrVal, int32_t aIntVal,
                    const TObjectPtr& aObjVal) override;
    void SendSignalAsync(const QString& aSignal) override;
    void SendSignalAsync(const QString& aSignal, const QString& aStrVal) override;
    void SendSignalAsync(const QString& aSignal, int32_t aIntVal) override;
    void SendSignalAsync(const QString& aSignal, const TObjectPtr& aObjVal) override;
    void SendSignalAsync(const QString& aSignal, const QString& aStrVal, int32_t aIntVal,
                         const TObjectPtr& aObjVal) override;

    TQvKeyedSignal GetOnAnySignal() const override { return fOnAnySignal; }
    void SetOnAnySignal(TQvKeyedSignal value) override { fOnAnySignal = std::move(value); }
    std::shared_ptr<IOnQvSignal> RegisterFor(const QStringList& aSignals) override;
    std::shared_ptr<IOnQvSignal> RegisterFor(const QString& aSignal) override;
    void UnRegister(const QString& aSignal) override;
    void StartIgnoringSignals() override { fProcessSignals = false; }
    void StopIgnoringSignals() override { fProcessSignals = true; }

private:
    // Reached through the callback set in the constructor. The key's own handler runs before the
    // catch-all, which is also told the key.
    void Dispatch(const QString& key, const QString& strVal, int32_t intVal,
                  const TObjectPtr& objVal);

    // Declared first and so destroyed last, after the handlers.
    std::unique_ptr<TNewSignalClient> fClient;
    TQvKeyedSignal fOnAnySignal;
    bool fProcessSignals = true;
    // Holds the proxy of each key registered through RegisterFor, never a null one; new keys from
    // one call share a proxy. The caller may drop its own pointer once the handler is set, as this
    // map keeps the object alive.
    QHash<QString, std::shared_ptr<IOnQvSignalProxy>> fRegister;
};
