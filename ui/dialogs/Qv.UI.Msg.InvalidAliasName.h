#pragma once

// The message that tells which names a set of books may have.

#include "datasets/Qv.Dataset.Validators.h"

#include <memory>

class IQvMsgInvalidAliasName
{
public:
    virtual ~IQvMsgInvalidAliasName() = default;
    virtual void ShowInvalidAliasName() = 0;
};
using IQvMsgInvalidAliasNamePtr = std::shared_ptr<IQvMsgInvalidAliasName>;

class TQvMsgInvalidAliasName : public IQvMsgInvalidAliasName
{
public:
    explicit TQvMsgInvalidAliasName(std::shared_ptr<IQvAliasNameValidator> aValidator);
    void ShowInvalidAliasName() override;
    // The printable characters a name may not hold, each once, separated by blanks.
    QString ForbiddenCharacters() const;

private:
    std::shared_ptr<IQvAliasNameValidator> fValidator;
};

// A name the user may give a set of books: a valid alias name that is one folder name.
bool AcceptableAliasName(const IQvAliasNameValidator& aValidator, const QString& aName);
