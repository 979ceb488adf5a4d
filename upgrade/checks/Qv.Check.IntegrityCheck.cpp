#include "upgrade/checks/Qv.Check.IntegrityCheck.h"

#include "core/base/RtlExcept.h"
#include "upgrade/checks/Qv.Check.IntegrityError.h"

#include <exception>

TIntegrityCheck::TIntegrityCheck(std::shared_ptr<IIntegrityErrorRegister> aErrorRegister)
    : fErrorRegister(std::move(aErrorRegister))
{}

TIntegrityCheck::~TIntegrityCheck() = default;

std::shared_ptr<IIntegrityError> TIntegrityCheck::GetError(int aIndex)
{
    if (aIndex < 0 || aIndex >= GetErrorCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
    return fErrors[size_t(aIndex)];
}

void TIntegrityCheck::Clear()
{
    fFinished = false;
    fErrors.clear();
}

bool TIntegrityCheck::Execute(bool aStopOnError)
{
    fStopOnError = aStopOnError;
    fFinished = false;
    fErrors.clear();
    bool result = false;
    try {
        result = ExecuteInternal();
    } catch (const std::exception& e) {
        const auto error = AddError(999);
        error->AppendToDescription(QStringLiteral("Unhandled Exception - %1").arg(GetName()));
        error->AppendToDescription(QString::fromUtf8(e.what()));
        result = false;
    } catch (...) {
        fFinished = !GetTerminate();
        throw;
    }
    fFinished = !GetTerminate();
    return result;
}

void TIntegrityCheck::DoProgress(int aCurrent, int aTotal)
{
    if ((aCurrent % 100 == 0 || aCurrent >= aTotal) && fCallback)
        fCallback(*this, aCurrent, aTotal);
}

std::shared_ptr<IIntegrityErrorBuilder> TIntegrityCheck::AddError(int aErrorCode)
{
    auto error = std::make_shared<TIntegrityError>(fErrorRegister);
    error->SetErrorCode(aErrorCode);
    fErrors.push_back(error);
    return error;
}

bool TIntegrityCheck::ShouldStop()
{
    return (GetErrorCount() > 0 && fStopOnError) || GetTerminate();
}
