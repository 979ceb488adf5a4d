/*
 * Keeps notes and tags in memory, tracks unsaved changes and shows the notes as table rows.
 * Loading fills an object and clears its changed mark, which the setters for names, titles, text
 * and users can raise. The manager hands its store callbacks to the notes and tags it creates and
 * runs the save before listing them. The note list lives in the table model, so additions and
 * removals made through the manager also reach attached views, while tags sit in a plain list.
 */
#include "accounting/shared/PNotesP.h"

#include "core/app/Qv.Service.ActiveModuleProvider.h"
#include "platform/ioc/ServiceLocator.h"

namespace {

const QString TextDataTypeName = QStringLiteral("string");

// A service passed in wins; otherwise the global container is asked, but only once it is built and
// has the service. The result can be null.
template <class TService> std::shared_ptr<TService> OrContainer(std::shared_ptr<TService> aGiven)
{
    if (!aGiven && GlobalContainer().IsBuilt() && ServiceLocator().HasService<TService>())
        return ServiceLocator().GetService<TService>();
    return aGiven;
}

} // namespace

// TNoteTag

void TNoteTag::SetName(const QString& aValue)
{
    FName = aValue;
    FDirty = true;
}

// Writes the fields directly because SetName would mark the tag as changed.
void TNoteTag::Load(int32_t aID, const QString& aName, int32_t aModule)
{
    FID = aID;
    FName = aName;
    FModule = aModule;
    FDirty = false;
}

// TNoteTextData

void TNoteTextData::SetValue(const QString& aValue)
{
    if (aValue != FValue)
        FDirty = true;
    FValue = aValue;
}

// TNote::Load does not touch the body, so a loader has to fill it through this method for the note
// to count as unchanged.
void TNoteTextData::Load(const QString& aValue)
{
    FValue = aValue;
    FDirty = false;
}

std::shared_ptr<INoteData> TNoteDataFactory::Create(const QString& aDataTypeName)
{
    if (aDataTypeName == TextDataTypeName)
        return std::make_shared<TNoteTextData>();
    return nullptr;
}

// TNote

TNote::TNote()
    : FData(TNoteDataFactory::Create(TextDataTypeName))
{}

// The body keeps its own mark, so an edit to the text alone makes the note dirty. Changes to the
// tag list, dates or ID do not count.
bool TNote::Dirty() const
{
    return FDirty || (FData && FData->Dirty());
}

void TNote::SetTitle(const QString& aValue)
{
    if (aValue != FTitle)
        FDirty = true;
    FTitle = aValue;
}

// Users are compared by ID, with a null value counting as 0. Replacing user 5 with another object
// for user 5 leaves the mark alone, and replacing it with null raises it. A field that is still
// empty counts as changed whatever is assigned.
void TNote::SetUser(std::unique_ptr<TNoteUser>& aField, std::unique_ptr<TNoteUser> aValue)
{
    const int32_t newID = aValue ? aValue->UserID : 0;
    if (!aField || aField->UserID != newID)
        FDirty = true;
    aField = std::move(aValue);
}

void TNote::SetUserCreate(std::unique_ptr<TNoteUser> aValue)
{
    SetUser(FUserCreate, std::move(aValue));
}

void TNote::SetUserModify(std::unique_ptr<TNoteUser> aValue)
{
    SetUser(FUserModify, std::move(aValue));
}

QString TNote::TagIDs() const
{
    QString ids;
    for (const auto& tag : FTags)
        ids += QString::number(tag->ID()) + QLatin1Char(':');
    return ids;
}

QString TNote::DataTypeName() const
{
    return TextDataTypeName;
}

void TNote::Load(int32_t aID, const QString& aTitle, TDateTime aLastUpdated, TDateTime aCreated,
                 std::unique_ptr<TNoteUser> aUserModify, std::unique_ptr<TNoteUser> aUserCreate)
{
    SetID(aID);
    SetTitle(aTitle);
    SetUserCreate(std::move(aUserCreate));
    SetUserModify(std::move(aUserModify));
    SetCreated(aCreated);
    SetLastUpdated(aLastUpdated);
    // Must come last, since the title and user setters above can raise the mark.
    FDirty = false;
}

// The RTF form

QString StringToRtf(const QString& aText)
{
    QString rtf;
    rtf.reserve(aText.size());
    for (const QChar c : aText) {
        const char16_t unit = c.unicode();
        if (unit > 127)
            rtf += QStringLiteral("\\u%1?").arg(int16_t(unit));
        else if (unit == u'\\' || unit == u'{' || unit == u'}')
            rtf += QLatin1Char('\\') + c;
        else
            rtf += c;
    }
    return rtf;
}

// TNotesDataSource

void TNotesDataSource::SetNotes(TNoteList aNotes)
{
    beginResetModel();
    FNotes = std::move(aNotes);
    endResetModel();
}

int TNotesDataSource::Append(std::shared_ptr<INote> aNote)
{
    const int row = int(FNotes.size());
    // The new row's number is the old size, and views must be told of it before the list grows.
    beginInsertRows(QModelIndex(), row, row);
    FNotes.append(std::move(aNote));
    endInsertRows();
    return row;
}

// The index must be that of an existing row; RemoveNote passes one it has just found.
void TNotesDataSource::RemoveAt(int aIndex)
{
    beginRemoveRows(QModelIndex(), aIndex, aIndex);
    FNotes.removeAt(aIndex);
    endRemoveRows();
}

void TNotesDataSource::DataChanged()
{
    beginResetModel();
    endResetModel();
}

QString TNotesDataSource::NoteRtf(const INote& aNote)
{
    // Colour 1 is the grey for the body, and \cf0 returns to the default. Title "Rent" with body
    // "Due" ends in "Rent \cf1 - Due \cf0\par}"; an empty body leaves out the dash too.
    QString rtf = QStringLiteral("{\\rtf3{\\colortbl ;\\red165\\green165\\blue165;}\\pard ") +
                  StringToRtf(aNote.Title());
    const QString body = aNote.Data() ? aNote.Data()->Value() : QString();
    if (!body.isEmpty())
        rtf += QStringLiteral(" \\cf1 - ") + StringToRtf(body) + QStringLiteral(" \\cf0");
    return rtf + QStringLiteral("\\par}");
}

QVariant TNotesDataSource::Value(const INote& aNote, int aHandle)
{
    switch (aHandle) {
    case hNoteText:
        return NoteRtf(aNote);
    case hDate: {
        // The times belong to a separate interface, so a note that lacks it shows no date.
        const auto* times = dynamic_cast<const ILastUpdated*>(&aNote);
        if (!times)
            return QVariant();
        return times->LastUpdated() > 0 ? times->LastUpdated().ToDateTime()
                                        : times->Created().ToDateTime();
    }
    case hTagIDs:
        return aNote.TagIDs();
    default:
        return QVariant();
    }
}

int TNotesDataSource::rowCount(const QModelIndex& aParent) const
{
    // A flat table has no child rows, so a valid parent gives zero.
    return aParent.isValid() ? 0 : int(FNotes.size());
}

int TNotesDataSource::columnCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : 3;
}

QVariant TNotesDataSource::data(const QModelIndex& aIndex, int aRole) const
{
    if (!aIndex.isValid() || aIndex.row() >= FNotes.size() ||
        (aRole != Qt::DisplayRole && aRole != Qt::EditRole))
        return QVariant();
    // The column number serves directly as the handle.
    return Value(*FNotes.at(aIndex.row()), aIndex.column());
}

bool TNotesDataSource::setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole)
{
    if (!aIndex.isValid() || aIndex.row() >= FNotes.size() || aRole != Qt::EditRole ||
        aIndex.column() != hNoteText)
        return false;
    // Changes only the note in memory and marks it; the save callback is not run here.
    FNotes.at(aIndex.row())->SetTitle(aValue.toString());
    emit dataChanged(aIndex, aIndex);
    return true;
}

Qt::ItemFlags TNotesDataSource::flags(const QModelIndex& aIndex) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(aIndex);
    if (aIndex.isValid() && aIndex.column() == hNoteText)
        flags |= Qt::ItemIsEditable;
    return flags;
}

// TNotesManager

TNotesManager::TNotesManager(std::shared_ptr<INotesUserService> aUserService,
                             std::shared_ptr<IDataPermissionGrant> aGrant,
                             std::shared_ptr<IQvActiveModuleProvider> aActiveModule)
    : FDataSource(std::make_unique<TNotesDataSource>())
    , FUserService(std::move(aUserService))
    , FGrant(OrContainer(std::move(aGrant)))
    , FActiveModule(OrContainer(std::move(aActiveModule)))
{
    if (!FGrant)
        FGrant = std::make_shared<THookedDataPermissionGrant>();
}

std::shared_ptr<INoteTag> TNotesManager::GetTag(int32_t aID) const
{
    for (const auto& tag : FTags)
        if (tag->ID() == aID)
            return tag;
    return nullptr;
}

std::shared_ptr<INote> TNotesManager::GetNote(int32_t aID) const
{
    for (const auto& note : Notes())
        if (note->ID() == aID)
            return note;
    return nullptr;
}

int TNotesManager::AddNewNote(const QString& aTitle, std::shared_ptr<INoteTag> aTag)
{
    auto note = std::make_shared<TNote>();
    note->SetTitle(aTitle);
    note->Tags().append(std::move(aTag));
    // The callbacks are copied, so the manager's must be set before notes are created; replacing
    // them later does not reach existing notes.
    note->SetSave(FSaveNote);
    note->SetDelete(FDeleteNote);
    if (FUserService)
        note->SetUserCreate(FUserService->GetUser(FUserService->LoggedInUserID()));
    // Title, tag and creating user are already in place here, so the save sees the complete note.
    if (note->Save())
        note->Save()(note);
    return AddNote(note);
}

int TNotesManager::AddNewTag(const QString& aName)
{
    auto tag = std::make_shared<TNoteTag>();
    tag->SetName(aName);
    tag->SetModule(FActiveModule ? int32_t(FActiveModule->ActiveModule()) : 0);
    tag->SetSave(FSaveTag);
    tag->SetDelete(FDeleteTag);
    if (tag->Save())
        tag->Save()(tag);
    // The permission is tied to the tag's ID, so the save has to run first to let the store assign
    // one.
    if (FGrant)
        FGrant->AddPermissionToDataForCurrentRole(NoteTagAccessItem, tag->ID(), 1);
    return AddTag(tag);
}

int TNotesManager::AddNote(std::shared_ptr<INote> aNote)
{
    return FDataSource->Append(std::move(aNote));
}

int TNotesManager::AddTag(std::shared_ptr<INoteTag> aTag)
{
    FTags.append(std::move(aTag));
    return int(FTags.size()) - 1;
}

bool TNotesManager::RemoveNote(int32_t aID)
{
    const TNoteList& notes = Notes();
    // Only the first match goes, and the loop ends at once because the removal shifts the later
    // rows.
    for (int i = 0; i < notes.size(); ++i)
        if (notes.at(i)->ID() == aID) {
            FDataSource->RemoveAt(i);
            return true;
        }
    return false;
}

// Notes hold their own pointers to their tags, so a tag removed here stays on the notes that carry
// it.
bool TNotesManager::RemoveTag(int32_t aID)
{
    for (int i = 0; i < FTags.size(); ++i)
        if (FTags.at(i)->ID() == aID) {
            FTags.removeAt(i);
            return true;
        }
    return false;
}
