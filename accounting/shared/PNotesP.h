#pragma once

// Free-text notes with their tags, held in memory for an open dataset: the tag, the note with
// its text, the manager that holds every note and tag and hands out the store's callbacks, and
// the list model that shows the notes. Reading and writing them is the notes store's work.

#include "accounting/shared/PSharedUacI.h"
#include "core/base/MvDateTime.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class IData;
class IQvActiveModuleProvider;
class INote;
class INoteTag;

using TINotifyEvent = std::function<void(const std::shared_ptr<IData>& aSender)>;
using TIntNotifyEvent = std::function<void(int32_t aID)>;
using TNoteTagList = QList<std::shared_ptr<INoteTag>>;
using TNoteList = QList<std::shared_ptr<INote>>;

class IData
{
public:
    virtual ~IData() = default;
    virtual bool Dirty() const = 0;
    virtual const TINotifyEvent& Save() const = 0;
    virtual void SetSave(TINotifyEvent aValue) = 0;
    virtual const TINotifyEvent& Delete() const = 0;
    virtual void SetDelete(TINotifyEvent aValue) = 0;
};

class INoteTag : public IData
{
public:
    virtual int32_t ID() const = 0;
    virtual void SetID(int32_t aValue) = 0;
    virtual QString Name() const = 0;
    virtual int32_t Module() const = 0;
    virtual void SetName(const QString& aValue) = 0;
    virtual void SetModule(int32_t aValue) = 0;
    virtual void Load(int32_t aID, const QString& aName, int32_t aModule) = 0;
};

class INoteData
{
public:
    virtual ~INoteData() = default;
    virtual QVariant VarValue() const = 0;
    virtual QString Value() const = 0;
    virtual void SetValue(const QString& aValue) = 0;
    virtual bool Dirty() const = 0;
    virtual void Load(const QString& aValue) = 0;
};

class ILastUpdated
{
public:
    virtual ~ILastUpdated() = default;
    virtual TDateTime LastUpdated() const = 0;
    virtual TDateTime Created() const = 0;
    virtual void SetLastUpdated(TDateTime aValue) = 0;
    virtual void SetCreated(TDateTime aValue) = 0;
};

class INote : public IData
{
public:
    virtual int32_t ID() const = 0;
    virtual QString Title() const = 0;
    virtual void SetTitle(const QString& aValue) = 0;
    virtual std::shared_ptr<INoteData> Data() const = 0;
    virtual void SetData(std::shared_ptr<INoteData> aValue) = 0;
    // Null while no user is set.
    virtual const TNoteUser* UserCreate() const = 0;
    virtual void SetUserCreate(std::unique_ptr<TNoteUser> aValue) = 0;
    virtual const TNoteUser* UserModify() const = 0;
    virtual void SetUserModify(std::unique_ptr<TNoteUser> aValue) = 0;
    virtual const TNoteTagList& Tags() const = 0;
    virtual TNoteTagList& Tags() = 0;
    virtual void SetTags(TNoteTagList aValue) = 0;
    // Each tag's ID followed by a colon: "3:7:".
    virtual QString TagIDs() const = 0;
    virtual QString DataTypeName() const = 0;
    virtual void SetID(int32_t aValue) = 0;
    virtual void Load(int32_t aID, const QString& aTitle, TDateTime aLastUpdated,
                      TDateTime aCreated, std::unique_ptr<TNoteUser> aUserModify,
                      std::unique_ptr<TNoteUser> aUserCreate) = 0;
};

class TNoteTag : public INoteTag
{
public:
    bool Dirty() const override { return FDirty; }
    const TINotifyEvent& Save() const override { return FSave; }
    void SetSave(TINotifyEvent aValue) override { FSave = std::move(aValue); }
    const TINotifyEvent& Delete() const override { return FDelete; }
    void SetDelete(TINotifyEvent aValue) override { FDelete = std::move(aValue); }
    int32_t ID() const override { return FID; }
    void SetID(int32_t aValue) override { FID = aValue; }
    QString Name() const override { return FName; }
    int32_t Module() const override { return FModule; }
    // Marks the tag changed even when the name is the same.
    void SetName(const QString& aValue) override;
    void SetModule(int32_t aValue) override { FModule = aValue; }
    void Load(int32_t aID, const QString& aName, int32_t aModule) override;

private:
    int32_t FID = 0;
    QString FName;
    int32_t FModule = 0;
    bool FDirty = false;
    TINotifyEvent FSave;
    TINotifyEvent FDelete;
};

class TNoteTextData : public INoteData
{
public:
    QVariant VarValue() const override { return FValue; }
    QString Value() const override { return FValue; }
    void SetValue(const QString& aValue) override;
    bool Dirty() const override { return FDirty; }
    void Load(const QString& aValue) override;

private:
    QString FValue;
    bool FDirty = false;
};

// The body of a new note of the data type; none for a type other than text ("string").
class TNoteDataFactory
{
public:
    static std::shared_ptr<INoteData> Create(const QString& aDataTypeName);
};

class TNote : public INote, public ILastUpdated
{
public:
    TNote();

    bool Dirty() const override;
    const TINotifyEvent& Save() const override { return FSave; }
    void SetSave(TINotifyEvent aValue) override { FSave = std::move(aValue); }
    const TINotifyEvent& Delete() const override { return FDelete; }
    void SetDelete(TINotifyEvent aValue) override { FDelete = std::move(aValue); }
    int32_t ID() const override { return FID; }
    QString Title() const override { return FTitle; }
    void SetTitle(const QString& aValue) override;
    std::shared_ptr<INoteData> Data() const override { return FData; }
    void SetData(std::shared_ptr<INoteData> aValue) override { FData = std::move(aValue); }
    const TNoteUser* UserCreate() const override { return FUserCreate.get(); }
    void SetUserCreate(std::unique_ptr<TNoteUser> aValue) override;
    const TNoteUser* UserModify() const override { return FUserModify.get(); }
    void SetUserModify(std::unique_ptr<TNoteUser> aValue) override;
    const TNoteTagList& Tags() const override { return FTags; }
    TNoteTagList& Tags() override { return FTags; }
    void SetTags(TNoteTagList aValue) override { FTags = std::move(aValue); }
    QString TagIDs() const override;
    QString DataTypeName() const override;
    void SetID(int32_t aValue) override { FID = aValue; }
    void Load(int32_t aID, const QString& aTitle, TDateTime aLastUpdated, TDateTime aCreated,
              std::unique_ptr<TNoteUser> aUserModify,
              std::unique_ptr<TNoteUser> aUserCreate) override;

    TDateTime LastUpdated() const override { return FLastUpdated; }
    TDateTime Created() const override { return FCreated; }
    void SetLastUpdated(TDateTime aValue) override { FLastUpdated = aValue; }
    void SetCreated(TDateTime aValue) override { FCreated = aValue; }

private:
    void SetUser(std::unique_ptr<TNoteUser>& aField, std::unique_ptr<TNoteUser> aValue);

    bool FDirty = false;
    QString FTitle;
    std::shared_ptr<INoteData> FData;
    std::unique_ptr<TNoteUser> FUserCreate;
    std::unique_ptr<TNoteUser> FUserModify;
    TNoteTagList FTags;
    int32_t FID = 0;
    TDateTime FLastUpdated;
    TDateTime FCreated;
    TINotifyEvent FSave;
    TINotifyEvent FDelete;
};

// A text in RTF: code units above 127 as "\uN?", and the characters RTF reserves escaped.
QString StringToRtf(const QString& aText);

// The notes as list rows, in list order. Column 0 (the note text) gives the note's one
// paragraph of RTF, its title and, in grey, its body; column 1 the time of the last change,
// else of the creation; column 2 the tag IDs. Only the title can be written, through column 0.
class TNotesDataSource : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum THandle { hNoteText = 0, hDate = 1, hTagIDs = 2 };

    using QAbstractTableModel::QAbstractTableModel;

    const TNoteList& Notes() const { return FNotes; }
    void SetNotes(TNoteList aNotes);
    int Append(std::shared_ptr<INote> aNote);
    void RemoveAt(int aIndex);
    // The rows are to be shown again: notes changed beneath the list.
    void DataChanged();

    // The value of one handle for one note.
    static QVariant Value(const INote& aNote, int aHandle);
    static QString NoteRtf(const INote& aNote);

    int rowCount(const QModelIndex& aParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& aParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& aIndex, const QVariant& aValue,
                 int aRole = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& aIndex) const override;

private:
    TNoteList FNotes;
};

class ITagsCollection
{
public:
    virtual ~ITagsCollection() = default;
    virtual const TNoteTagList& Tags() const = 0;
    virtual void SetTags(TNoteTagList aValue) = 0;
};

class INotesCollection : public ITagsCollection
{
public:
    virtual const TNoteList& Notes() const = 0;
    virtual void SetNotes(TNoteList aValue) = 0;
};

class INotesManager : public INotesCollection
{
public:
    virtual TNotesDataSource& DataSource() = 0;
    virtual const TINotifyEvent& SaveTag() const = 0;
    virtual const TINotifyEvent& SaveNote() const = 0;
    virtual const TINotifyEvent& DeleteNote() const = 0;
    virtual const TINotifyEvent& DeleteTag() const = 0;
    virtual void SetDeleteTag(TINotifyEvent aValue) = 0;
    virtual void SetDeleteNote(TINotifyEvent aValue) = 0;
    virtual void SetSaveTag(TINotifyEvent aValue) = 0;
    virtual void SetSaveNote(TINotifyEvent aValue) = 0;
    virtual const TINotifyEvent& Load() const = 0;
    virtual void SetLoad(TINotifyEvent aValue) = 0;
    // Null for an ID that is not in the list.
    virtual std::shared_ptr<INoteTag> GetTag(int32_t aID) const = 0;
    virtual std::shared_ptr<INote> GetNote(int32_t aID) const = 0;
    virtual int AddNewNote(const QString& aTitle, std::shared_ptr<INoteTag> aTag) = 0;
    virtual int AddNewTag(const QString& aName) = 0;
    virtual int AddNote(std::shared_ptr<INote> aNote) = 0;
    virtual int AddTag(std::shared_ptr<INoteTag> aTag) = 0;
    // Removes the entry of that ID when there is one; answers whether there was.
    virtual bool RemoveNote(int32_t aID) = 0;
    virtual bool RemoveTag(int32_t aID) = 0;
};

class TNotesManager : public INotesManager
{
public:
    // Without a grant the container's is taken, else the access control's hooks; without an
    // active-module provider the container's, else none.
    TNotesManager(std::shared_ptr<INotesUserService> aUserService,
                  std::shared_ptr<IDataPermissionGrant> aGrant = nullptr,
                  std::shared_ptr<IQvActiveModuleProvider> aActiveModule = nullptr);

    const TNoteTagList& Tags() const override { return FTags; }
    void SetTags(TNoteTagList aValue) override { FTags = std::move(aValue); }
    const TNoteList& Notes() const override { return FDataSource->Notes(); }
    void SetNotes(TNoteList aValue) override { FDataSource->SetNotes(std::move(aValue)); }
    TNotesDataSource& DataSource() override { return *FDataSource; }
    const TINotifyEvent& SaveTag() const override { return FSaveTag; }
    const TINotifyEvent& SaveNote() const override { return FSaveNote; }
    const TINotifyEvent& DeleteNote() const override { return FDeleteNote; }
    const TINotifyEvent& DeleteTag() const override { return FDeleteTag; }
    void SetDeleteTag(TINotifyEvent aValue) override { FDeleteTag = std::move(aValue); }
    void SetDeleteNote(TINotifyEvent aValue) override { FDeleteNote = std::move(aValue); }
    void SetSaveTag(TINotifyEvent aValue) override { FSaveTag = std::move(aValue); }
    void SetSaveNote(TINotifyEvent aValue) override { FSaveNote = std::move(aValue); }
    const TINotifyEvent& Load() const override { return FLoad; }
    void SetLoad(TINotifyEvent aValue) override { FLoad = std::move(aValue); }
    std::shared_ptr<INoteTag> GetTag(int32_t aID) const override;
    std::shared_ptr<INote> GetNote(int32_t aID) const override;
    // The note's save runs before it joins the list, so a note that could not be stored is
    // not listed.
    int AddNewNote(const QString& aTitle, std::shared_ptr<INoteTag> aTag) override;
    int AddNewTag(const QString& aName) override;
    int AddNote(std::shared_ptr<INote> aNote) override;
    int AddTag(std::shared_ptr<INoteTag> aTag) override;
    bool RemoveNote(int32_t aID) override;
    bool RemoveTag(int32_t aID) override;

    static constexpr int32_t NoteTagAccessItem = 65;

private:
    TNoteTagList FTags;
    std::unique_ptr<TNotesDataSource> FDataSource;
    TINotifyEvent FLoad;
    TINotifyEvent FSaveNote;
    TINotifyEvent FDeleteNote;
    TINotifyEvent FDeleteTag;
    TINotifyEvent FSaveTag;
    std::shared_ptr<INotesUserService> FUserService;
    std::shared_ptr<IDataPermissionGrant> FGrant;
    std::shared_ptr<IQvActiveModuleProvider> FActiveModule;
};
