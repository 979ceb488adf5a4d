#pragma once

// Carries one text, so that a text can ride along with an item of a list or a combo box.
// Whoever attaches it frees it.

#include <QString>

class TStringObject
{
public:
    explicit TStringObject(const QString& AValue = QString())
        : FValue(AValue)
    {}
    virtual ~TStringObject() = default;

    const QString& GetValue() const { return FValue; }
    void SetValue(const QString& AValue) { FValue = AValue; }
    const QString& Value() const { return FValue; }
    virtual QString ToString() const { return FValue; }

private:
    QString FValue;
};
