#pragma once

// Takes the free-text note files of older versions into the dataset's notes store during the
// data upgrade: each text file becomes a note with a tag of its name, and the file is then
// renamed to its archive name so that it is never taken over twice.

#include "core/base/MvExcept.h"

#include <QList>
#include <QString>
#include <memory>

class TDbDatabase;

QV_DECLARE_EXCEPTION(NoteArchiveException, EMvException);

// What the upgrade needs of the notes store; the ledger registers its store in the container.
class IQvNotesUpgradeStore
{
public:
    virtual ~IQvNotesUpgradeStore() = default;
    // Inserts a tag of the module and answers its id.
    virtual int32_t InsertTag(const QString& aName, int32_t aModule) = 0;
    // Inserts a text note with its tags, created by the named user.
    virtual void InsertTextNote(const QString& aTitle, const QString& aText,
                                const QList<int32_t>& aTagIds, const QString& aCreatingUser) = 0;
};

class TNoteUpgrade
{
public:
    // Without a store the one registered in the container is used.
    explicit TNoteUpgrade(std::shared_ptr<IQvNotesUpgradeStore> aStore = nullptr);

    // True when every note file of the folder was taken over; false with the error text when
    // a file cannot take its archive name (taken, or the system's reason; that file and the ones
    // after it stay as they are) or there is no notes store. A failing store raises, and its
    // file keeps its name.
    bool UpgradeNotepad(const QString& aFolder, QString& aError);
    // The archive name of a note file: its name without extension and ".V5_Note".
    static QString ArchiveName(const QString& aFileName);
    // The ids of every access-control role, in the routine's order.
    static QList<int32_t> GetAllRoleIDs(TDbDatabase& aDatabase);

private:
    std::shared_ptr<IQvNotesUpgradeStore> fStore;
};
