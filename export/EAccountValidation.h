#pragma once

// Whether an account code typed by the user fits the code mask of an accountants' package.
// A mask is cut into segments (runs of required digits, runs of optional digits "#", runs of
// letters "C"/"c", and single literals); the code is laid over a copy of them and the two are
// compared segment by segment. The mask "x" takes any non-empty code.

#include "export/EExportTypes.h"

#include <QString>
#include <QStringList>

class TValidationMask
{
public:
    void Build(const QString& mask);
    // The index of the first segment that begins with the character, -1 when none.
    int FindLineStartingWithChar(QChar c) const;

    const QString& InString() const { return FInString; }
    const QStringList& ValList() const { return FValList; }

private:
    void CloseSegment();

    QString FInString;
    QStringList FValList;
    QString FSegment;
    TStringType FKind = StEmpty;
};

class TWorkMask
{
public:
    // Lays the code over placeholders made from the mask segments. Raises EListError when the
    // code runs past the last segment.
    void Build(const QString& code, const QStringList& maskSegments);

    const QStringList& WorkMask() const { return FWorkMask; }
    bool AllNumbersRqd() const { return FAllNumbersRqd; }
    void SetAllNumbersRqd(bool value) { FAllNumbersRqd = value; }

private:
    void Fill(const QString& code, int segment);

    QStringList FWorkMask;
    bool FAllNumbersRqd = false;
};

class TAccountValidation
{
public:
    const QString& ValidateStr() const { return FValStr; }
    void SetValidateStr(const QString& mask);
    bool AllNumbersRqd() const { return FAllNumbersRqd; }
    void SetAllNumbersRqd(bool value);

    bool Execute(const QString& code);

    const QStringList& ValMask() const { return FValidationMask.ValList(); }
    const QStringList& WorkMask() const { return FWorkMask.WorkMask(); }
    const QString& InStr() const { return FInStr; }

private:
    bool SegmentMatches(const QString& mask, const QString& work) const;

    TValidationMask FValidationMask;
    TWorkMask FWorkMask;
    QString FValStr;
    QString FInStr;
    bool FAllNumbersRqd = false;
};
