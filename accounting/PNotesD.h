#pragma once

// The older access to the dataset's notes (table notes): a note is a numbered list of lines
// that share one note ID and type. Reads hand each line found to the caller's callback; a whole
// note is written from a list of texts and its lines kept numbered.

#include "database/access/MvDB.h"
#include "datasets/PTypesX.h"

class TNotes_D : public TDataAccess
{
public:
    using TDataAccess::TDataAccess;

    void SetOnGetRecord(TOnGetDBRecord aValue) { FOnGetRecord = std::move(aValue); }

    bool GetType(TNotesType AType, int32_t ANoteNum, bool AlphaSorted);
    bool Get(int32_t ANoteID, int32_t ANoteNum);
    bool GetAllForType(TNotesType ANoteType);
    QString GetNote(TNotesType AType, int32_t ANoteNum);
    int32_t GetTypeCount(TNotesType AType);

    int32_t UpdateTypeFromArray(TNotesType ANoteType, const QStringList& ANote);
    int32_t UpdateFromArray(int32_t ANoteID, TNotesType ANoteType, const QStringList& ANote);
    bool Add_StmtComment(const QString& ANote);
    bool Update_StmtComment(int32_t ANoteNum, const QString& ANote);

private:
    // The note ID of the first line of the type; 0 when there is none.
    int32_t FirstNoteIDOfType(TNotesType AType);
    bool LocateLine(TNotesType AType, int32_t ANoteID, int32_t ANoteNum);
    bool LocateText(TNotesType AType, const QString& AText, int32_t ANoteID);
    bool StatementCommentExists(const QString& AText);
    int32_t NewNoteID();
    bool RemitNoteIDExists(int32_t ANoteID);
    void InsertLine(int32_t ANoteID, int32_t ANoteNum, TNotesType AType, const QString& AText);

    TOnGetDBRecord FOnGetRecord;
};

// The overdue messages, customer messages and payment terms every new set of books starts with.
void WriteDefaultNotes(TNotes_D& aNotes);
