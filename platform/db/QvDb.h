#pragma once

// The database engine layer: databases, sessions, table cursors and queries over SQLite
// (embedded: one "Dataset.sqlite" per data folder) or PostgreSQL (remote: one database per
// alias), with the same behaviour on both.
//
// How to use it:
//   auto session = std::make_shared<TDbSession>();            // embedded by default
//   TDbDatabase db(session);
//   db.SetAliasPath(folder);  db.Open();                       // or SetAliasName on a server
//   db.CreateTable(def);                                       // TDbTableDef: fields, indices
//   TDbTable t(&db);  t.SetTableName("Accounts");  t.SetIndexName("Key1");  t.Open();
//   if (t.FindKey({42})) { t.Edit(); t.FieldByName("Name").SetAsString("x"); t.Post(); }
//   for (t.First(); !t.Eof(); t.Next()) ...
//   TDbQuery q(&db);  q.SetSQL("SELECT ... WHERE a = :a");  q.SetParam("a", 1);  q.Open();
//   { TDbTransaction tr(db);  ...;  tr.Commit(); }             // leaving early rolls back
//
// - Every table has a hidden row id: the order of insertion, the bookmark of a record and the
//   order of the "Sequential Access Index" (an empty index name).
// - Names of tables and fields compare without case and are resolved against the catalogue
//   before they reach SQL text; values are always bound.
// - A missing table raises EDbMissingTable, a lock held elsewhere EDbLockError, every other
//   engine failure EDbError with the engine's code.
// - A database's connection belongs to the thread that opened it; other threads take their
//   own database on a session from a TDbSessionPool. A database outlives its tables and queries.
// - Locks (record, table, exclusive open) belong to the connection and go when it closes.

#include "platform/db/DbDatabase.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbField.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbSession.h"
#include "platform/db/DbTable.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/DbTypes.h"
