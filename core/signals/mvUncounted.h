#pragma once

// The root of the objects that events carry and that the transmission registry re-creates by
// class name. Ownership is shared (std::shared_ptr): an object handed to a queued signal stays
// alive for as long as either its sender or the queue still needs it.

#include <QString>
#include <memory>

class TUncountedInterfacedObject
{
public:
    virtual ~TUncountedInterfacedObject();
    // The class name as the transmission registry and the wire know it.
    virtual QString ClassName() const = 0;
    virtual QString RegisteredName() const { return ClassName(); }
};

using TObjectPtr = std::shared_ptr<TUncountedInterfacedObject>;

// Gives a class its wire name: StaticClassName() for registration, ClassName() for instances.
#define QV_CLASS_NAME(Name)                                                                        \
    static QString StaticClassName()                                                               \
    {                                                                                              \
        return QStringLiteral(#Name);                                                              \
    }                                                                                              \
    QString ClassName() const override                                                             \
    {                                                                                              \
        return StaticClassName();                                                                  \
    }
