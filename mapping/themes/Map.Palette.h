#pragma once

// Colour palettes for colouring the sections of a theme: a static list of colours, or a
// gradient between two colours in HSL or RGB, and the list of palettes to choose from, which can
// hide the static palettes with too few colours for the sections to be coloured.

#include "mapping/styles/Map.Style.Interfaces.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

inline constexpr TColor MapColourWhite = 0xFFFFFF;

enum class TPaletteType : uint8_t {
    ptUnknown = 0,
    ptStaticColours = 1,
    ptGradientHsl = 2,
    ptGradientRgb = 3
};

class IPalette
{
public:
    virtual ~IPalette() = default;
    virtual int GetCount() const = 0;
    // Outside the list raises EArgumentOutOfRangeException.
    virtual TColor GetColour(int aIndex) const = 0;
    virtual QString GetName() const = 0;
    virtual void SetCount(int aCount) = 0;
    // Outside the list nothing changes.
    virtual void SetColour(int aIndex, TColor aColour) = 0;
    virtual void SetName(const QString& aName) = 0;
    virtual TPaletteType GetPaletteType() const = 0;
    virtual void AddColour(TColor aColour) = 0;
    // Before aIndex, 0 to the count; another index raises EArgumentOutOfRangeException.
    virtual void InsertColour(TColor aColour, int aIndex) = 0;
    virtual void DeleteColour(int aIndex) = 0;
    virtual void Assign(const IPalette& aSource) = 0;
    // A copy without the name.
    virtual std::shared_ptr<IPalette> Clone() const = 0;
};
using IPalettePtr = std::shared_ptr<IPalette>;

class IGradientPalette : public virtual IPalette
{
public:
    virtual TColor GetStartColour() const = 0;
    // Setting an end colour does not regenerate the colours.
    virtual void SetStartColour(TColor aColour) = 0;
    virtual TColor GetEndColour() const = 0;
    virtual void SetEndColour(TColor aColour) = 0;
    // Takes ptGradientHsl and ptGradientRgb only.
    virtual void SetPaletteType(TPaletteType aType) = 0;
    virtual void GenerateColours(int aCount) = 0;
};

class TPalette : public virtual IPalette
{
public:
    int GetCount() const override { return int(fColours.size()); }
    TColor GetColour(int aIndex) const override;
    QString GetName() const override { return fName; }
    // Grows with white, shrinks from the end; a count below 0 changes nothing.
    void SetCount(int aCount) override;
    void SetColour(int aIndex, TColor aColour) override;
    void SetName(const QString& aName) override { fName = aName; }
    TPaletteType GetPaletteType() const override { return TPaletteType::ptStaticColours; }
    void AddColour(TColor aColour) override;
    void InsertColour(TColor aColour, int aIndex) override;
    void DeleteColour(int aIndex) override;
    // Takes the source's colours; the name and the type stay.
    void Assign(const IPalette& aSource) override;
    std::shared_ptr<IPalette> Clone() const override;

protected:
    // After the list changed by one colour.
    virtual void ColoursChanged() {}
    QList<TColor> fColours;

private:
    QString fName;
};

class TGradientPalette : public TPalette, public IGradientPalette
{
public:
    TColor GetStartColour() const override { return fStartColour; }
    void SetStartColour(TColor aColour) override { fStartColour = aColour; }
    TColor GetEndColour() const override { return fEndColour; }
    void SetEndColour(TColor aColour) override { fEndColour = aColour; }
    TPaletteType GetPaletteType() const override { return fPaletteType; }
    void SetPaletteType(TPaletteType aType) override;
    void SetCount(int aCount) override { GenerateColours(aCount); }
    void GenerateColours(int aCount) override;
    // Only from another gradient: its ends and type, regenerated to its colour count.
    void Assign(const IPalette& aSource) override;
    std::shared_ptr<IPalette> Clone() const override;

protected:
    // The ends follow the first two colours, which is how a stored gradient gets them.
    void ColoursChanged() override;

private:
    TColor fStartColour = 0;
    TColor fEndColour = 0;
    TPaletteType fPaletteType = TPaletteType::ptGradientHsl;
};

class IPaletteList
{
public:
    virtual ~IPaletteList() = default;
    // The palettes shown.
    virtual int GetCount() const = 0;
    virtual IPalettePtr GetPalette(int aIndex) const = 0;
    virtual void SetPalette(int aIndex, IPalettePtr aPalette) = 0;
    virtual int Add(IPalettePtr aPalette) = 0;
    virtual void Delete(int aIndex) = 0;
    // Hidden palettes stay hidden.
    virtual void Clear() = 0;
    // Hides the static palettes of fewer colours, shows again the hidden ones that have enough;
    // gives the number shown.
    virtual int FilterByColourCount(int aMinCount) = 0;
    virtual void RemoveFilter() = 0;
    virtual void SetGradientColourCount(int aCount) = 0;
};
using IPaletteListPtr = std::shared_ptr<IPaletteList>;

class TPaletteList : public IPaletteList
{
public:
    int GetCount() const override { return int(fPalettes.size()); }
    IPalettePtr GetPalette(int aIndex) const override;
    void SetPalette(int aIndex, IPalettePtr aPalette) override;
    int Add(IPalettePtr aPalette) override;
    void Delete(int aIndex) override;
    void Clear() override { fPalettes.clear(); }
    int FilterByColourCount(int aMinCount) override;
    void RemoveFilter() override;
    void SetGradientColourCount(int aCount) override;

private:
    QList<IPalettePtr> fPalettes;
    QList<IPalettePtr> fFilteredPalettes;
};

bool IsGradientPaletteType(TPaletteType aType);

// The colours text of the table and of the standard palette file: upper-case hexadecimal of at
// least six digits, one space between colours; a gradient writes its two ends.
QString PaletteColoursText(const IPalette& aPalette);
// Every piece between spaces; an empty or non-hexadecimal piece is colour 0.
QList<TColor> ReadPaletteColours(const QString& aText);
