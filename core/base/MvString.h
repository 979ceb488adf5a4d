#pragma once

// String helpers of the older code. "Trimmed" here always means without every character of code
// 32 or less at either end.

#include <QString>
#include <QVariantList>
#include <cstdint>

// True when S is empty after trimming or consists only of NUL, tab, blank and "_".
bool IsBlank(const QString& S);

QString StripLeadingChar(const QString& S, QChar C);
QString StripTrailingChar(const QString& S, QChar C);
QString RemoveChar(const QString& S, QChar C);

// Alphanumeric here: "0"-"9", "A"-"Z", "a"-"z" and the characters 161 to 255.
QString StripNonAlphaNumeric(const QString& S);
QString ReplaceNonAlphaNumeric(const QString& S, QChar C);

// Each line break of S (CR LF, CR or LF) replaced by R.
QString ReplaceLineBreaks(const QString& S, const QString& R);

// Every run of two or more "&" becomes one.
QString CollapseAmpersands(const QString& S);
// Every "&" doubled, so that a caption shows it rather than underlining the next letter.
QString DoubleAmpersands(const QString& S);

// From the first C (included) to the end; S when there is no C.
QString CopyFromChar(const QString& S, QChar C);
// From the start up to and including the first C; S when there is no C.
QString CopyUpToChar(const QString& S, QChar C);

QString LeftPart(const QString& S, int N);
QString RightPart(const QString& S, int N);
// The first N words of S, trimmed; empty when S does not begin with a word.
QString FirstWords(const QString& S, int N);

QString MakeCharString(uint16_t N, QChar C);
QString PadRight(const QString& S, uint16_t L, QChar C);
QString PadLeft(const QString& S, uint16_t L, QChar C);
int CountChar(const QString& S, QChar C);
// Case-sensitive.
QString ReplaceCharStr(const QString& S, const QString& Old, const QString& New);
// C inserted before the 1-based position P (at the start below 1, at the end past it).
QString InsertChar(const QString& S, QChar C, int P);

// Compares A and B folding only "a"-"z" onto "A"-"Z": below 0, 0 or above 0.
int CompareAsciiText(const QString& A, const QString& B);
bool SameAsciiText(const QString& A, const QString& B);
// Compares the alphanumeric characters of A and B, folding only "a"-"z": below 0, 0 or above 0.
int CompareAlphaNumeric(const QString& A, const QString& B);

// The resource text Id formatted with Args (see MvFormat); raises EConvertError when the
// arguments do not fit the text.
QString LoadResFormat(uint16_t Id, const QVariantList& Args);

// True when every character is "0"-"9", and for an empty S.
bool IsAllDigits(const QString& S);

// The characters of Set removed from the ends of S.
QString TrimChars(const QString& S, const QString& Set);
QString TrimRightChars(const QString& S, const QString& Set);
QString TrimLeftChars(const QString& S, const QString& Set);

// The text between a leading and a trailing double quote, trimmed; S trimmed when it is not
// quoted so.
QString StripEnclosingQuotes(const QString& S);
