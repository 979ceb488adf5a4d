// Generated table definitions; edit with care: the order of fields, indices, key fields and
// references is the stored layout of every dataset.

#include "database/schema/dictionary/QvDictionaryTables.h"

// Builds the table dictionaries for map data: layer links, object images and notes, palettes,
// routes, tracks, waypoints, styled themes and web layers. As with the other dictionary functions,
// each fills a local builder and returns Finish(), with no state shared between them. Two groups
// are bound by references. A Theme owns StyleSection rows, which in turn own line, point, polygon
// and label styles, while WebLayers and WebLayerLocations meet in a link table. References name
// the other table and one of its indices by string, so renaming either means changing the
// definitions that point at it.
TnxDataDictionaryPtr nxcgMapLayerLink()
{
    TnxDictionaryBuilder b(QStringLiteral("MapLayerLink"));
    b.Field(QStringLiteral("LayerName"), TDbFieldType::ftShortString, 255, 0, false);
    b.Field(QStringLiteral("EntType"), TDbFieldType::ftShortString, 30, 0, false);
    // Unique on the layer name alone, so a layer has a single row and therefore a single EntType.
    // With ("Roads", "Line") stored, ("Roads", "Point") satisfies Key2 but is refused here.
    b.Index(QStringLiteral("Key1"), TDbIndexDups::idNone)
        .Key(QStringLiteral("LayerName"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("Key2"), TDbIndexDups::idNone)
        .Key(QStringLiteral("LayerName"), TnxKeyFieldKind::kfText, true)
        .Key(QStringLiteral("EntType"), TnxKeyFieldKind::kfText, true);
    // Runs the other way, from an entity type to its layers, and so has to accept duplicates.
    b.Index(QStringLiteral("Key3"), TDbIndexDups::idAll)
        .Key(QStringLiteral("EntType"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

// Stores images for map objects. An object is identified by layer name and QvUID together, not by
// a numeric ID, so renaming a layer means updating its rows here and in MapObjectNotes as well.
TnxDataDictionaryPtr nxcgMapObjectImages()
{
    TnxDictionaryBuilder b(QStringLiteral("MapObjectImages"));
    b.Field(QStringLiteral("ImageID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("LayerName"), TDbFieldType::ftShortString, 255, 0, false);
    b.Field(QStringLiteral("QvUID"), TDbFieldType::ftShortString, 255, 0, false);
    b.Field(QStringLiteral("ImageFormat"), TDbFieldType::ftInt32, 10, 0, false);
    // The picture lives in a blob with no declared length. ImageFormat is stored apart from it and
    // is optional, so a writer that replaces the picture must keep the two in step.
    b.Field(QStringLiteral("Image"), TDbFieldType::ftBlobGraphic, 0, 0, false);
    b.Field(QStringLiteral("ImageName"), TDbFieldType::ftShortString, 64, 0, false);
    b.Field(QStringLiteral("ImageTimestamp"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Note"), TDbFieldType::ftBlobMemo, 0, 0, false);
    // Finds all images of one object; duplicates are accepted because an object can have several.
    // Both parts use the text key kind, as the index of the same name in MapObjectNotes does, so
    // the two tables can be searched alike.
    b.Index(QStringLiteral("keyLayerNameQvUID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("LayerName"), TnxKeyFieldKind::kfText, true)
        .Key(QStringLiteral("QvUID"), TnxKeyFieldKind::kfText, true);
    // The last part is descending, so the newest image of an object comes first. For one object
    // with images from 9:00 and 11:00, the 11:00 row is read before the 9:00 row. The name parts
    // use the default key options here, not the text options of the index above.
    b.Index(QStringLiteral("keyLyrNmePidDtm"), TDbIndexDups::idAll)
        .Key(QStringLiteral("LayerName"))
        .Key(QStringLiteral("QvUID"))
        .Key(QStringLiteral("ImageTimestamp"), TnxKeyFieldKind::kfPlain, false, true);
    return b.Finish();
}

// Stores notes by the same layer name and QvUID pair as MapObjectImages. The index accepts
// duplicates, so an object can have several notes, and NoteID tells them apart.
TnxDataDictionaryPtr nxcgMapObjectNotes()
{
    TnxDictionaryBuilder b(QStringLiteral("MapObjectNotes"));
    b.Field(QStringLiteral("NoteID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("LayerName"), TDbFieldType::ftShortString, 255, 0, false);
    b.Field(QStringLiteral("QvUID"), TDbFieldType::ftShortString, 255, 0, false);
    b.Field(QStringLiteral("Note"), TDbFieldType::ftBlobMemo, 0, 0, false);
    b.Index(QStringLiteral("keyLayerNameQvUID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("LayerName"), TnxKeyFieldKind::kfText, true)
        .Key(QStringLiteral("QvUID"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgPalette()
{
    TnxDictionaryBuilder b(QStringLiteral("Palette"));
    // This is the one table in this group that is stored encrypted. The setting belongs to the
    // table as a whole, so it is made before the fields are added.
    b.Encrypt();
    // Colours alone may take 1400 characters, so variable-length records keep short palettes from
    // using the full width.
    b.VariableRecords();
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("PaletteType"), TDbFieldType::ftByte, 1, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftWideString, 128, 0, false);
    b.Field(QStringLiteral("Colours"), TDbFieldType::ftNullString, 1400, 0, false);
    // Only the ID is unique. Palette names are neither indexed nor kept distinct, so a lookup by
    // name must scan and may find several.
    b.Index(QStringLiteral("idxId"), TDbIndexDups::idNone).Key(QStringLiteral("Id"));
    return b.Finish();
}

// Connects routes to waypoints, with PointNum giving the position on the route. The coordinates
// are not stored here; they come from the Waypoints row, so moving a waypoint moves each route
// that uses it.
TnxDataDictionaryPtr nxcgRoutePoints()
{
    TnxDictionaryBuilder b(QStringLiteral("RoutePoints"));
    b.Field(QStringLiteral("RouteID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("WaypointID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("PointNum"), TDbFieldType::ftInt32, 10, 0, false);
    // The position is part of the unique key, so a route can pass the same waypoint twice: (1, 5,
    // 1) and (1, 5, 4) are both accepted. WaypointID comes before PointNum, so reading through
    // this index gives waypoint order and not travel order; sort by PointNum to follow the route.
    // Two different waypoints with the same position are not refused.
    b.Index(QStringLiteral("PK_RouteIDWaypointIDPointNum"), TDbIndexDups::idNone)
        .Key(QStringLiteral("RouteID"))
        .Key(QStringLiteral("WaypointID"))
        .Key(QStringLiteral("PointNum"));
    b.Index(QStringLiteral("keyRouteID"), TDbIndexDups::idAll).Key(QStringLiteral("RouteID"));
    return b.Finish();
}

// Holds the route names; the points are in RoutePoints under RouteID. No cascade is declared, so
// code that deletes a route has to delete its points too.
TnxDataDictionaryPtr nxcgRoutes()
{
    TnxDictionaryBuilder b(QStringLiteral("Routes"));
    b.Field(QStringLiteral("ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftShortString, 50, 0, false);
    b.Index(QStringLiteral("PK_ID"), TDbIndexDups::idNone).Key(QStringLiteral("ID"));
    // Route names are unique, so adding or renaming a route can fail on a name already in use.
    // Tracks has an index of the same name that allows repeats.
    b.Index(QStringLiteral("keyName"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Name"), TnxKeyFieldKind::kfText, true);
    // The same field in descending order for reverse sorting. It can accept duplicates without
    // weakening the rule, because keyName already refuses them.
    b.Index(QStringLiteral("keyNameDESC"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Name"), TnxKeyFieldKind::kfText, true, true);
    return b.Finish();
}

// Describes how labels are drawn. Unlike the line, point and polygon styles, it has no
// StyleSectionId: the link runs the other way, from LabelStyleId in StyleSection to the Id here. A
// label row must therefore be created before the section that uses it.
TnxDataDictionaryPtr nxcgStyleLabel()
{
    TnxDictionaryBuilder b(QStringLiteral("StyleLabel"));
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Colour"), TDbFieldType::ftInt32, 1, 0, false);
    // Pattern, SizeUnits and the two outline style fields are bytes, so a code stored in them must
    // lie between 0 and 255.
    b.Field(QStringLiteral("Pattern"), TDbFieldType::ftByte, 2, 0, false);
    b.Field(QStringLiteral("FontName"), TDbFieldType::ftNullString, 64, 0, false);
    b.Field(QStringLiteral("FontColour"), TDbFieldType::ftInt32, 3, 0, false);
    b.Field(QStringLiteral("FontSize"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Bold"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("Italic"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("Underline"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("Strikeout"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("Value"), TDbFieldType::ftWideString, 256, 0, false);
    b.Field(QStringLiteral("Width"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Height"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("SizeUnits"), TDbFieldType::ftByte, 3, 0, false);
    b.Field(QStringLiteral("ShowInLegend"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("LabelsVisible"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("AvoidOverlap"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("HideDuplicates"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("OutlineColour"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("OutlinePattern"), TDbFieldType::ftByte, 3, 0, false);
    b.Field(QStringLiteral("OutlinePenStyle"), TDbFieldType::ftByte, 3, 0, false);
    b.Field(QStringLiteral("OutlineWidth"), TDbFieldType::ftDouble, 0, 0, false);
    // StyleSection names this index in two references, one to require the label and one to delete
    // it, so its name and its single Id key have to stay as they are.
    b.Index(QStringLiteral("idxId"), TDbIndexDups::idNone).Key(QStringLiteral("Id"));
    return b.Finish();
}

// Holds line styles for a section. StyleSectionId is required and may repeat, so a section can
// have several line rows.
TnxDataDictionaryPtr nxcgStyleLine()
{
    TnxDictionaryBuilder b(QStringLiteral("StyleLine"));
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("StyleSectionId"), TDbFieldType::ftWord32, 1, 0, true);
    b.Field(QStringLiteral("Colour"), TDbFieldType::ftInt32, 1, 0, false);
    b.Field(QStringLiteral("Pattern"), TDbFieldType::ftByte, 1, 0, false);
    b.Field(QStringLiteral("PenStyle"), TDbFieldType::ftByte, 2, 0, false);
    b.Field(QStringLiteral("Width"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("WidthUnits"), TDbFieldType::ftByte, 3, 0, false);
    b.Field(QStringLiteral("SymbolName"), TDbFieldType::ftWideString, 1024, 0, false);
    b.Field(QStringLiteral("SymbolGap"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("SymbolRotation"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("ShowInLegend"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("OutlineColour"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("OutlinePattern"), TDbFieldType::ftByte, 3, 0, false);
    b.Field(QStringLiteral("OutlinePenStyle"), TDbFieldType::ftByte, 3, 0, false);
    b.Field(QStringLiteral("OutlineWidth"), TDbFieldType::ftDouble, 0, 0, false);
    b.Index(QStringLiteral("idxId"), TDbIndexDups::idNone).Key(QStringLiteral("Id"));
    // Serves two purposes: it finds the lines of a section, and StyleSection names it as the path
    // for its cascade delete. Removing or renaming it breaks that reference.
    b.Index(QStringLiteral("idxStyleSectionId"), TDbIndexDups::idAll)
        .Key(QStringLiteral("StyleSectionId"));
    // A line can be stored only for an existing section, so the section is written first and its
    // generated Id is copied into StyleSectionId.
    b.Reference(QStringLiteral("StyleSection"), QStringLiteral("idxId"))
        .Source(QStringLiteral("StyleSectionId"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

// Holds point styles for a section, with the same section link and the same pair of indices as
// StyleLine. Its size is given by Size and SizeUnits, which must be read together, as the number
// has no meaning without its unit.
TnxDataDictionaryPtr nxcgStylePoint()
{
    TnxDictionaryBuilder b(QStringLiteral("StylePoint"));
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("StyleSectionId"), TDbFieldType::ftWord32, 1, 0, true);
    b.Field(QStringLiteral("Colour"), TDbFieldType::ftInt32, 1, 0, false);
    b.Field(QStringLiteral("Pattern"), TDbFieldType::ftByte, 1, 0, false);
    b.Field(QStringLiteral("Size"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("SizeUnits"), TDbFieldType::ftByte, 3, 0, false);
    b.Field(QStringLiteral("PointType"), TDbFieldType::ftByte, 3, 0, false);
    b.Field(QStringLiteral("SymbolName"), TDbFieldType::ftWideString, 1024, 0, false);
    b.Field(QStringLiteral("ShowInLegend"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("OutlineColour"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("OutlinePattern"), TDbFieldType::ftByte, 3, 0, false);
    b.Field(QStringLiteral("OutlinePenStyle"), TDbFieldType::ftByte, 3, 0, false);
    b.Field(QStringLiteral("OutlineWidth"), TDbFieldType::ftDouble, 0, 0, false);
    b.Index(QStringLiteral("idxId"), TDbIndexDups::idNone).Key(QStringLiteral("Id"));
    b.Index(QStringLiteral("idxStyleSectionId"), TDbIndexDups::idAll)
        .Key(QStringLiteral("StyleSectionId"));
    // Mirrors the cascade in StyleSection: this side refuses a point without a section, and that
    // side removes the points when the section goes. Together they prevent orphaned rows.
    b.Reference(QStringLiteral("StyleSection"), QStringLiteral("idxId"))
        .Source(QStringLiteral("StyleSectionId"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

// Holds fill styles for a section, linked like StyleLine and StylePoint.
TnxDataDictionaryPtr nxcgStylePolygon()
{
    TnxDictionaryBuilder b(QStringLiteral("StylePolygon"));
    // SymbolName may be 1024 wide characters long, so variable-length records save space when
    // names are short. StyleLine and StylePoint have the same field without this setting, so the
    // three tables are not stored alike.
    b.VariableRecords();
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("StyleSectionId"), TDbFieldType::ftWord32, 1, 0, true);
    b.Field(QStringLiteral("Colour"), TDbFieldType::ftInt32, 1, 0, false);
    b.Field(QStringLiteral("Pattern"), TDbFieldType::ftByte, 1, 0, false);
    b.Field(QStringLiteral("SymbolName"), TDbFieldType::ftWideString, 1024, 0, false);
    b.Field(QStringLiteral("SymbolSize"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("SymbolGap"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("SizeUnits"), TDbFieldType::ftByte, 3, 0, false);
    b.Field(QStringLiteral("SymbolRotation"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("ShowInLegend"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("OutlineColour"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("OutlinePattern"), TDbFieldType::ftByte, 3, 0, false);
    b.Field(QStringLiteral("OutlinePenStyle"), TDbFieldType::ftByte, 3, 0, false);
    b.Field(QStringLiteral("OutlineWidth"), TDbFieldType::ftDouble, 0, 0, false);
    b.Index(QStringLiteral("idxId"), TDbIndexDups::idNone).Key(QStringLiteral("Id"));
    b.Index(QStringLiteral("idxStyleSectionId"), TDbIndexDups::idAll)
        .Key(QStringLiteral("StyleSectionId"));
    b.Reference(QStringLiteral("StyleSection"), QStringLiteral("idxId"))
        .Source(QStringLiteral("StyleSectionId"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

// The centre of the style tables: a section belongs to one theme, uses one label style and owns
// its line, point and polygon rows. To build a style, write the Theme and StyleLabel rows first,
// then the section, then the rows that carry its Id.
TnxDataDictionaryPtr nxcgStyleSection()
{
    TnxDictionaryBuilder b(QStringLiteral("StyleSection"));
    // A full record is large. Its text fields can hold 7 + 64 + 1024 + 1024 = 2119 characters, or
    // 4238 bytes at two bytes each, so a 4096-byte block would be smaller than one full record.
    b.BlockSize(8192);
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    // At most 7 characters fit, so this is a short code; longer text belongs in Caption, which
    // takes 64. Both are required, while the two rule fields may stay empty.
    b.Field(QStringLiteral("Name"), TDbFieldType::ftWideString, 7, 0, true);
    b.Field(QStringLiteral("Caption"), TDbFieldType::ftWideString, 64, 0, true);
    b.Field(QStringLiteral("ThemeId"), TDbFieldType::ftWord32, 1, 0, true);
    b.Field(QStringLiteral("LabelStyleId"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("RuleExpression"), TDbFieldType::ftWideString, 1024, 0, false);
    b.Field(QStringLiteral("RuleCaption"), TDbFieldType::ftWideString, 1024, 0, false);
    b.Index(QStringLiteral("idxId"), TDbIndexDups::idNone).Key(QStringLiteral("Id"));
    b.Index(QStringLiteral("idxThemeId"), TDbIndexDups::idAll).Key(QStringLiteral("ThemeId"));
    b.Index(QStringLiteral("idxLabelStyleId"), TDbIndexDups::idAll)
        .Key(QStringLiteral("LabelStyleId"));
    b.Index(QStringLiteral("idxName"), TDbIndexDups::idAll).Key(QStringLiteral("Name"));
    // Requires the theme to exist. Theme holds the opposite reference, which deletes its sections
    // through idxThemeId, so the two definitions have to be changed together.
    b.Reference(QStringLiteral("Theme"), QStringLiteral("idxId"))
        .Source(QStringLiteral("ThemeId"))
        .Action(TDbReferenceAction::raTargetRequired);
    // The label style is mandatory: a section cannot be saved until its StyleLabel row exists.
    b.Reference(QStringLiteral("StyleLabel"), QStringLiteral("idxId"))
        .Source(QStringLiteral("LabelStyleId"))
        .Action(TDbReferenceAction::raTargetRequired);
    // A second reference over the same field, with the other action. The one above checks the
    // label when a section is stored; this one deletes the label when the section is deleted. A
    // label row is thus owned by its section, and giving each section its own row keeps a delete
    // from reaching another section's label.
    b.Reference(QStringLiteral("StyleLabel"), QStringLiteral("idxId"))
        .Source(QStringLiteral("LabelStyleId"))
        .Action(TDbReferenceAction::raCascadeDelete);
    // The first of three cascades that go from the section's Id to rows in the style tables.
    // Deleting section 8 removes the lines, points and polygons whose StyleSectionId is 8. Any
    // further table that hangs on a section needs its own cascade here.
    b.Reference(QStringLiteral("StyleLine"), QStringLiteral("idxStyleSectionId"))
        .Source(QStringLiteral("Id"))
        .Action(TDbReferenceAction::raCascadeDelete);
    b.Reference(QStringLiteral("StylePoint"), QStringLiteral("idxStyleSectionId"))
        .Source(QStringLiteral("Id"))
        .Action(TDbReferenceAction::raCascadeDelete);
    b.Reference(QStringLiteral("StylePolygon"), QStringLiteral("idxStyleSectionId"))
        .Source(QStringLiteral("Id"))
        .Action(TDbReferenceAction::raCascadeDelete);
    return b.Finish();
}

// The top of the style tree. Everything needed to classify a theme is required except Version,
// which may be null and so has to be handled by code that compares versions.
TnxDataDictionaryPtr nxcgTheme()
{
    TnxDictionaryBuilder b(QStringLiteral("Theme"));
    b.Field(QStringLiteral("Id"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftWideString, 128, 0, true);
    b.Field(QStringLiteral("ThemeType"), TDbFieldType::ftByte, 2, 0, true);
    b.Field(QStringLiteral("ThemeCreator"), TDbFieldType::ftByte, 3, 0, true);
    b.Field(QStringLiteral("Version"), TDbFieldType::ftInt32, 4, 0, false);
    b.Field(QStringLiteral("StyleType"), TDbFieldType::ftByte, 3, 0, true);
    b.Index(QStringLiteral("idxId"), TDbIndexDups::idNone).Key(QStringLiteral("Id"));
    // Theme names may repeat, so Id is the dependable way to pick out one theme.
    b.Index(QStringLiteral("idxName"), TDbIndexDups::idAll).Key(QStringLiteral("Name"));
    // Starts the chain of deletes: removing theme 3 removes the sections with ThemeId 3, and each
    // of those removes its own label, lines, points and polygons. A caller needs to delete only
    // the theme.
    b.Reference(QStringLiteral("StyleSection"), QStringLiteral("idxThemeId"))
        .Source(QStringLiteral("Id"))
        .Action(TDbReferenceAction::raCascadeDelete);
    return b.Finish();
}

// Stores the points of a track with their own coordinates, unlike RoutePoints, which refers to
// shared waypoints. Changing a point here affects its own track alone.
TnxDataDictionaryPtr nxcgTrackPoints()
{
    TnxDictionaryBuilder b(QStringLiteral("TrackPoints"));
    b.Field(QStringLiteral("ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("TrackID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("PointNum"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("X"), TDbFieldType::ftDouble, 0, 0, false);
    b.Field(QStringLiteral("Y"), TDbFieldType::ftDouble, 0, 0, false);
    b.Index(QStringLiteral("PK_ID"), TDbIndexDups::idNone).Key(QStringLiteral("ID"));
    // Gives the points of one track in drawing order, since PointNum follows TrackID. Duplicates
    // are accepted, so two points can share a number, and their order is then not fixed by the
    // key.
    b.Index(QStringLiteral("keyTrackIDPointNum"), TDbIndexDups::idAll)
        .Key(QStringLiteral("TrackID"))
        .Key(QStringLiteral("PointNum"));
    return b.Finish();
}

// Holds the track names; the points are in TrackPoints under TrackID. As with Routes, no cascade
// is declared and the caller has to remove the points along with the track.
TnxDataDictionaryPtr nxcgTracks()
{
    TnxDictionaryBuilder b(QStringLiteral("Tracks"));
    b.Field(QStringLiteral("ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftShortString, 50, 0, false);
    b.Index(QStringLiteral("PK_ID"), TDbIndexDups::idNone).Key(QStringLiteral("ID"));
    // Track names may repeat, unlike those of routes and waypoints, so a search by name can return
    // several tracks.
    b.Index(QStringLiteral("keyName"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Name"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("keyNameDESC"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Name"), TnxKeyFieldKind::kfText, true, true);
    return b.Finish();
}

// Holds named positions that RoutePoints refers to by WaypointID. No reference guards that link,
// so check for routes that use a waypoint before deleting it.
TnxDataDictionaryPtr nxcgWaypoints()
{
    TnxDictionaryBuilder b(QStringLiteral("Waypoints"));
    b.Field(QStringLiteral("ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("X"), TDbFieldType::ftDouble, 30, 0, false);
    b.Field(QStringLiteral("Y"), TDbFieldType::ftDouble, 0, 0, false);
    b.Index(QStringLiteral("PK_ID"), TDbIndexDups::idNone).Key(QStringLiteral("ID"));
    // Waypoint names are unique, so an import has to rename or skip a point whose name is already
    // present.
    b.Index(QStringLiteral("keyName"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Name"), TnxKeyFieldKind::kfText, true);
    // X and Y are indexed separately, so each helps to sort or narrow by one axis. A search within
    // a rectangle still has to test the other coordinate on the rows it finds.
    b.Index(QStringLiteral("keyX"), TDbIndexDups::idAll).Key(QStringLiteral("X"));
    b.Index(QStringLiteral("keyY"), TDbIndexDups::idAll).Key(QStringLiteral("Y"));
    b.Index(QStringLiteral("keyNameDESC"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Name"), TnxKeyFieldKind::kfText, true, true);
    // The last two arguments leave the third option off and turn descending order on. The name
    // index above sets both, as it uses a text key.
    b.Index(QStringLiteral("keyXDESC"), TDbIndexDups::idAll)
        .Key(QStringLiteral("X"), TnxKeyFieldKind::kfPlain, false, true);
    b.Index(QStringLiteral("keyYDESC"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Y"), TnxKeyFieldKind::kfPlain, false, true);
    return b.Finish();
}

// Lists the locations under which web layers are offered. LocationSortOrder is stored but not
// indexed, so a list in that order has to be sorted after reading.
TnxDataDictionaryPtr nxcgWebLayerLocations()
{
    TnxDictionaryBuilder b(QStringLiteral("WebLayerLocations"));
    b.Field(QStringLiteral("WebLocationID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("State"), TDbFieldType::ftWideString, 50, 0, true);
    b.Field(QStringLiteral("LocationSortOrder"), TDbFieldType::ftWord32, 10, 0, true);
    b.Index(QStringLiteral("keyLocationID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("WebLocationID"));
    // Deleting a location removes its rows in the link table but leaves the web layers themselves,
    // which may also be linked to other locations.
    b.Reference(QStringLiteral("WebLayersLocationsLink"), QStringLiteral("keyWebLocationID"))
        .Source(QStringLiteral("WebLocationID"))
        .Action(TDbReferenceAction::raCascadeDelete);
    return b.Finish();
}

// Describes web map layers. Name, address, service type and licence are all required, so a layer
// cannot be saved half filled in.
TnxDataDictionaryPtr nxcgWebLayers()
{
    TnxDictionaryBuilder b(QStringLiteral("WebLayers"));
    b.Field(QStringLiteral("WebLayerID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("WebLayerName"), TDbFieldType::ftWideString, 60, 0, true);
    // The address is a memo blob, so its length is not limited as WebLayerName is at 60
    // characters. It has no index here.
    b.Field(QStringLiteral("WebLayerURL"), TDbFieldType::ftBlobWideMemo, 0, 0, true);
    b.Field(QStringLiteral("WebServiceTypeID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("WebServiceLicenseID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Index(QStringLiteral("keyLayerID"), TDbIndexDups::idNone).Key(QStringLiteral("WebLayerID"));
    // The two references act in opposite directions. This one clears the layer's links when the
    // layer is deleted; the one below requires the licence row to exist before the layer is
    // stored. WebServiceTypeID has no such check, so its value is up to the caller.
    b.Reference(QStringLiteral("WebLayersLocationsLink"), QStringLiteral("keyWebLayerID"))
        .Source(QStringLiteral("WebLayerID"))
        .Action(TDbReferenceAction::raCascadeDelete);
    b.Reference(QStringLiteral("WebServiceLicenses"), QStringLiteral("keyServiceLicenseID"))
        .Source(QStringLiteral("WebServiceLicenseID"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

// Joins layers and locations many to many. With layer 1 in locations 2 and 3, it holds the rows
// (1, 2) and (1, 3).
TnxDataDictionaryPtr nxcgWebLayersLocationsLink()
{
    TnxDictionaryBuilder b(QStringLiteral("WebLayersLocationsLink"));
    b.Field(QStringLiteral("WebLayerID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("WebLocationID"), TDbFieldType::ftWord32, 10, 0, true);
    // Both indices accept duplicates because a layer has many locations and a location has many
    // layers. They are also the paths by which the cascades in WebLayers and WebLayerLocations
    // find their rows. No index covers the pair, so the same link can be stored twice unless the
    // writer checks first.
    b.Index(QStringLiteral("keyWebLayerID"), TDbIndexDups::idAll).Key(QStringLiteral("WebLayerID"));
    b.Index(QStringLiteral("keyWebLocationID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("WebLocationID"));
    // Both ends have to exist before a link is stored, so the layer and the location are written
    // first. Deleting either end then removes the link through that table's own cascade.
    b.Reference(QStringLiteral("WebLayers"), QStringLiteral("keyLayerID"))
        .Source(QStringLiteral("WebLayerID"))
        .Action(TDbReferenceAction::raTargetRequired);
    b.Reference(QStringLiteral("WebLayerLocations"), QStringLiteral("keyLocationID"))
        .Source(QStringLiteral("WebLocationID"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}
