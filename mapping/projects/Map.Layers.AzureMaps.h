#pragma once

// The satellite layer of the Azure Maps tile service: the service's tileset metadata gives the
// tile address, written with the subscription key into a web-tiles layer file (".ttkwp") in the
// map project's folder, which the new layer reads. The key is a secret: it goes into the
// request and the layer file only, never into a log line or an error text.

#include "core/base/MvExcept.h"

#include <QByteArray>
#include <QString>

#include <memory>

class TGIS_Layer;
class TGIS_LayerWebTiles;

QV_DECLARE_EXCEPTION(EAzureMapsMetadataException, EMvException);

// Where the service is and the installation's key: the machine-wide setting "AzureMapsHost"
// under the product key's "Mapping" key (a host name, with ":port" where needed), and the line
// "AzureMapsSubscriptionKey" of the keys file, empty by default.
struct TAzureMapsSettings
{
    QString Host;
    QByteArray SubscriptionKey;

    static TAzureMapsSettings Read();
};

class TAzureMaps
{
public:
    explicit TAzureMaps(TAzureMapsSettings aSettings = TAzureMapsSettings::Read());

    int32_t MetadataResponseCode() const { return fMetadataResponseCode; }
    const QString& Copyright() const { return fCopyright; }

    // A layer named and captioned aLayerName, bound to its file in the project folder, in
    // EPSG 3857; null, with no file written, when the metadata could not be read. Failures
    // saving the file raise.
    std::unique_ptr<TGIS_LayerWebTiles> CreateAzureMapsLayer(const QString& aLayerName);

private:
    bool ReadTilesetMetadata();
    QString BuildLayerFileText() const;
    QString SaveLayerFile(const TGIS_Layer& aLayer, const QString& aText) const;
    static void CheckMetadataProperty(const QString& aName, bool aPresent);

    int32_t fMetadataResponseCode = 0;
    QString fCopyright;
    QString fImageUrlTemplate;
    TAzureMapsSettings fSettings;
};
