#pragma once

// The palettes of a dataset, kept in its table Palette, and the standard palettes that come with
// the program in the data file "pmp.qvs" and go into every new set of books.

#include "core/startup/QvDatabaseRegModule.h"
#include "database/schema/MvSchemaTypes.h"
#include "mapping/themes/Map.Exceptions.h"
#include "mapping/themes/Map.Palette.h"

#include <QList>

class IQvProgramDataStreamReader;

QV_DECLARE_EXCEPTION(EPaletteTableHasRecords, EMappingException);
QV_DECLARE_EXCEPTION(EStandardPaletteFileInvalid, EMappingException);
QV_DECLARE_EXCEPTION(EStandardPaletteNotFound, EMappingException);

// A palette as it is stored.
struct TPaletteRec
{
    int32_t PaletteType = 0;
    QString Name;
    QString Colours;
};

class IPaletteDatasource
{
public:
    virtual ~IPaletteDatasource() = default;
    // With aEmptyTableRequired a table that has rows raises EPaletteTableHasRecords.
    virtual void WriteRawPaletteRecords(const QList<TPaletteRec>& aPalettes,
                                        bool aEmptyTableRequired) = 0;
    // Adds every stored palette to aResult, which is not emptied first.
    virtual bool LoadPalettes(IPaletteList& aResult) = 0;
    virtual void SavePalettes(const IPaletteList& aPalettes) = 0;
    // All or nothing: a failure rolls back, keeps the former rows and raises EMappingException.
    virtual void ReplacePalettes(const IPaletteList& aPalettes) = 0;
    virtual void DeleteAllPalettes() = 0;
};

class TPaletteDataSource : public IPaletteDatasource
{
public:
    explicit TPaletteDataSource(TMainDatabaseFactory aDbFactory);

    void WriteRawPaletteRecords(const QList<TPaletteRec>& aPalettes,
                                bool aEmptyTableRequired) override;
    bool LoadPalettes(IPaletteList& aResult) override;
    void SavePalettes(const IPaletteList& aPalettes) override;
    void ReplacePalettes(const IPaletteList& aPalettes) override;
    void DeleteAllPalettes() override;

private:
    TMvDataBase& Database() const;

    TMainDatabaseFactory fDbFactory;
};

class TStandardPaletteDataSource : public IStandardPaletteDS
{
public:
    TStandardPaletteDataSource(std::shared_ptr<IQvProgramDataStreamReader> aReader,
                               std::shared_ptr<IPaletteDatasource> aPaletteDatasource);

    // The records of the last load.
    const QList<TPaletteRec>& GetStandardPalettes() const { return fPalette; }
    // True when the file held a palette. A file that cannot be read raises
    // EStandardPaletteNotFound; an empty one, a wrong header or a line of fewer than four
    // values EStandardPaletteFileInvalid.
    bool LoadStandardPalettes();
    // Only into an empty table.
    void WriteStandardPaletteDBRecords() override;

private:
    QList<TPaletteRec> fPalette;
    std::shared_ptr<IQvProgramDataStreamReader> fReader;
    std::shared_ptr<IPaletteDatasource> fPaletteDatasource;
};
