-- Transact
CREATE TABLE "Transact" ("__rowid" INTEGER PRIMARY KEY AUTOINCREMENT, "ID" INTEGER, "Account ID" INTEGER NOT NULL, "SubAccount ID" INTEGER DEFAULT 0 NOT NULL, "Period" TEXT NOT NULL, "Trans Num" INTEGER NOT NULL, "Date" TEXT NOT NULL, "Type" INTEGER NOT NULL, "Reference" TEXT, "Desc Lookup ID" INTEGER, "Description" TEXT, "Amount" REAL DEFAULT 0 NOT NULL, "Period Cleared" TEXT, "GST Status" INTEGER, "Document Group" INTEGER, "Document Printed" INTEGER, "Document Terms" INTEGER, "Document Group Count" INTEGER, "DueDate" TEXT, "ModifyFlag" INTEGER, "CommentIndex" INTEGER, "Source" INTEGER, "ForExport" INTEGER, "Version" INTEGER, "SuppModFlag" INTEGER, "OtherReference" TEXT, "BatchID" INTEGER, "LodgementReference" TEXT, "Closed" INTEGER DEFAULT 0 NOT NULL, "OIPaid" REAL, "FileLink" INTEGER, "Modified" TEXT DEFAULT (strftime('%Y-%m-%dT%H:%M:%f', 'now', 'localtime')));
CREATE TRIGGER "Transact$ai$ID" AFTER INSERT ON "Transact" FOR EACH ROW WHEN NEW."ID" IS NULL BEGIN INSERT OR IGNORE INTO __qv_autoinc(tbl, fld, seq) VALUES ('transact', 'id', 0); UPDATE __qv_autoinc SET seq = max(seq, ifnull((SELECT max("ID") FROM "Transact"), 0)) + 1 WHERE tbl = 'transact' AND fld = 'id'; UPDATE "Transact" SET "ID" = (SELECT seq FROM __qv_autoinc WHERE tbl = 'transact' AND fld = 'id') WHERE "__rowid" = NEW."__rowid"; END;
CREATE INDEX "Transact$Key1" ON "Transact" ("Account ID" ASC, "SubAccount ID" ASC, "Period Cleared" ASC, "Period" ASC, "Trans Num" ASC);
CREATE UNIQUE INDEX "Transact$Key1$unique" ON "Transact" (("Account ID" IS NULL), ifnull("Account ID", 0), ("SubAccount ID" IS NULL), ifnull("SubAccount ID", 0), ("Period Cleared" IS NULL), ifnull("Period Cleared", 0), ("Period" IS NULL), ifnull("Period", 0), ("Trans Num" IS NULL), ifnull("Trans Num", 0));
CREATE INDEX "Transact$Key2" ON "Transact" ("Period Cleared" ASC, "Account ID" ASC, "SubAccount ID" ASC, "Period" ASC, "Trans Num" ASC);
CREATE UNIQUE INDEX "Transact$Key2$unique" ON "Transact" (("Period Cleared" IS NULL), ifnull("Period Cleared", 0), ("Account ID" IS NULL), ifnull("Account ID", 0), ("SubAccount ID" IS NULL), ifnull("SubAccount ID", 0), ("Period" IS NULL), ifnull("Period", 0), ("Trans Num" IS NULL), ifnull("Trans Num", 0));
CREATE UNIQUE INDEX "Transact$Key3" ON "Transact" ("Account ID" ASC, "SubAccount ID" ASC, "Period" ASC, "Trans Num" ASC);
CREATE INDEX "Transact$Key4" ON "Transact" ("Document Group" ASC, "Type" ASC, "Document Group Count" ASC, "Reference" ASC);
CREATE UNIQUE INDEX "Transact$Key5" ON "Transact" ("Period" ASC, "Account ID" ASC, "SubAccount ID" ASC, "Trans Num" ASC);
CREATE INDEX "Transact$Key6" ON "Transact" ("Account ID" ASC, "SubAccount ID" ASC, "Period" ASC, "Date" ASC);
CREATE UNIQUE INDEX "Transact$Key7" ON "Transact" ("Account ID" ASC, "SubAccount ID" ASC, "Period" DESC, "Trans Num" DESC);
CREATE INDEX "Transact$Key8" ON "Transact" ("Account ID" ASC, "SubAccount ID" ASC, "Period" DESC, "Date" DESC);
CREATE INDEX "Transact$Closed" ON "Transact" ("Closed" DESC, "Account ID" ASC, "SubAccount ID" ASC, "Period" ASC, "Trans Num" ASC);
CREATE INDEX "Transact$Key9" ON "Transact" ("Account ID" ASC, "SubAccount ID" ASC, "Date" ASC);
CREATE INDEX "Transact$IdxId" ON "Transact" ("ID" ASC);
CREATE UNIQUE INDEX "Transact$IdxId$unique" ON "Transact" (("ID" IS NULL), ifnull("ID", 0));
CREATE TRIGGER "__qv_ri$Transact$1$cdel1" AFTER DELETE ON "Transact" FOR EACH ROW BEGIN DELETE FROM "TransPayments" WHERE "Account ID" = OLD."Account ID" AND "SubAccount ID" = OLD."SubAccount ID" AND "Period" = OLD."Period" AND "Trans Num" = OLD."Trans Num"; END;
CREATE TRIGGER "__qv_ri$Transact$2$cdel1" AFTER DELETE ON "Transact" FOR EACH ROW BEGIN DELETE FROM "TransAttributes" WHERE "Account Id" = OLD."Account ID" AND "SubAccount Id" = OLD."SubAccount ID" AND "Period" = OLD."Period" AND "TransNum" = OLD."Trans Num"; END;
CREATE TRIGGER "__qv_ri$Transact$3$reqi1" AFTER INSERT ON "Transact" FOR EACH ROW BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the Transact row has no matching row in Accounts') WHERE NOT EXISTS (SELECT 1 FROM "Accounts" t WHERE t."Account ID" = NEW."Account ID"); END;
CREATE TRIGGER "__qv_ri$Transact$3$requ2" AFTER UPDATE OF "Account ID" ON "Transact" FOR EACH ROW WHEN (OLD."Account ID" IS NOT NEW."Account ID") BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the Transact row has no matching row in Accounts') WHERE NOT EXISTS (SELECT 1 FROM "Accounts" t WHERE t."Account ID" = NEW."Account ID"); END;
CREATE TRIGGER "__qv_ri$Transact$4$cdel1" AFTER DELETE ON "Transact" FOR EACH ROW BEGIN DELETE FROM "EFTNotif" WHERE "Account ID" = OLD."Account ID" AND "SubAccount ID" = OLD."SubAccount ID" AND "Period" = OLD."Period" AND "Trans Num" = OLD."Trans Num"; END;

-- TransPayments
CREATE TABLE "TransPayments" ("__rowid" INTEGER PRIMARY KEY AUTOINCREMENT, "Applied" INTEGER NOT NULL, "Account ID" INTEGER NOT NULL, "SubAccount ID" INTEGER NOT NULL, "Period" TEXT NOT NULL, "Trans Num" INTEGER NOT NULL, "ToPeriod" TEXT, "ToTransNum" INTEGER, "ToDissectCount" INTEGER, "Payment" REAL NOT NULL);
CREATE INDEX "TransPayments$KeyPayment" ON "TransPayments" ("Account ID" ASC, "SubAccount ID" ASC, "Period" ASC, "Trans Num" ASC);
CREATE INDEX "TransPayments$KeyDissect" ON "TransPayments" ("Account ID" ASC, "SubAccount ID" ASC, "ToPeriod" ASC, "ToTransNum" ASC, "ToDissectCount" ASC);
CREATE INDEX "TransPayments$KeyPaymentApplied" ON "TransPayments" ("Applied" ASC, "Account ID" ASC, "SubAccount ID" ASC, "Period" ASC, "Trans Num" ASC);
CREATE UNIQUE INDEX "TransPayments$KeyAll" ON "TransPayments" ("Applied" ASC, "Account ID" ASC, "SubAccount ID" ASC, "Period" ASC, "Trans Num" ASC, "ToPeriod" ASC, "ToTransNum" ASC, "ToDissectCount" ASC);
CREATE TRIGGER "__qv_ri$TransPayments$1$reqi1" AFTER INSERT ON "TransPayments" FOR EACH ROW BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the TransPayments row has no matching row in Transact') WHERE NOT EXISTS (SELECT 1 FROM "Transact" t WHERE t."Account ID" = NEW."Account ID" AND t."SubAccount ID" = NEW."SubAccount ID" AND t."Period" = NEW."Period" AND t."Trans Num" = NEW."Trans Num"); END;
CREATE TRIGGER "__qv_ri$TransPayments$1$requ2" AFTER UPDATE OF "Account ID", "SubAccount ID", "Period", "Trans Num" ON "TransPayments" FOR EACH ROW WHEN (OLD."Account ID" IS NOT NEW."Account ID" OR OLD."SubAccount ID" IS NOT NEW."SubAccount ID" OR OLD."Period" IS NOT NEW."Period" OR OLD."Trans Num" IS NOT NEW."Trans Num") BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the TransPayments row has no matching row in Transact') WHERE NOT EXISTS (SELECT 1 FROM "Transact" t WHERE t."Account ID" = NEW."Account ID" AND t."SubAccount ID" = NEW."SubAccount ID" AND t."Period" = NEW."Period" AND t."Trans Num" = NEW."Trans Num"); END;
CREATE TRIGGER "__qv_ri$TransPayments$2$reqi1" AFTER INSERT ON "TransPayments" FOR EACH ROW WHEN NOT (NEW."ToPeriod" IS NULL OR NEW."ToTransNum" IS NULL OR NEW."ToDissectCount" IS NULL) BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the TransPayments row has no matching row in Dissect') WHERE NOT EXISTS (SELECT 1 FROM "Dissect" t WHERE t."Account ID" = NEW."Account ID" AND t."SubAccount ID" = NEW."SubAccount ID" AND t."Period" = NEW."ToPeriod" AND t."Trans Num" = NEW."ToTransNum" AND t."Dissect Count" = NEW."ToDissectCount"); END;
CREATE TRIGGER "__qv_ri$TransPayments$2$requ2" AFTER UPDATE OF "Account ID", "SubAccount ID", "ToPeriod", "ToTransNum", "ToDissectCount" ON "TransPayments" FOR EACH ROW WHEN NOT (NEW."ToPeriod" IS NULL OR NEW."ToTransNum" IS NULL OR NEW."ToDissectCount" IS NULL) AND (OLD."Account ID" IS NOT NEW."Account ID" OR OLD."SubAccount ID" IS NOT NEW."SubAccount ID" OR OLD."ToPeriod" IS NOT NEW."ToPeriod" OR OLD."ToTransNum" IS NOT NEW."ToTransNum" OR OLD."ToDissectCount" IS NOT NEW."ToDissectCount") BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the TransPayments row has no matching row in Dissect') WHERE NOT EXISTS (SELECT 1 FROM "Dissect" t WHERE t."Account ID" = NEW."Account ID" AND t."SubAccount ID" = NEW."SubAccount ID" AND t."Period" = NEW."ToPeriod" AND t."Trans Num" = NEW."ToTransNum" AND t."Dissect Count" = NEW."ToDissectCount"); END;

-- QvStart
CREATE TABLE "QvStart" ("__rowid" INTEGER PRIMARY KEY AUTOINCREMENT, "Section" TEXT NOT NULL, "Name" TEXT NOT NULL, "Value" TEXT, "UserID" INTEGER);
CREATE INDEX "QvStart$PK_SectionName" ON "QvStart" ("Section" COLLATE QVNOCASE ASC, "Name" COLLATE QVNOCASE ASC, "UserID" ASC);
CREATE UNIQUE INDEX "QvStart$PK_SectionName$unique" ON "QvStart" (("Section" IS NULL), ifnull("Section", 0) COLLATE QVNOCASE, ("Name" IS NULL), ifnull("Name", 0) COLLATE QVNOCASE, ("UserID" IS NULL), ifnull("UserID", 0));
CREATE INDEX "QvStart$idxUserID" ON "QvStart" ("UserID" ASC);
CREATE TRIGGER "__qv_ri$QvStart$1$reqi1" AFTER INSERT ON "QvStart" FOR EACH ROW WHEN NOT (NEW."UserID" IS NULL) BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the QvStart row has no matching row in User') WHERE NOT EXISTS (SELECT 1 FROM "User" t WHERE t."UserID" = NEW."UserID"); END;
CREATE TRIGGER "__qv_ri$QvStart$1$requ2" AFTER UPDATE OF "UserID" ON "QvStart" FOR EACH ROW WHEN NOT (NEW."UserID" IS NULL) AND (OLD."UserID" IS NOT NEW."UserID") BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the QvStart row has no matching row in User') WHERE NOT EXISTS (SELECT 1 FROM "User" t WHERE t."UserID" = NEW."UserID"); END;

-- PNotesTagsLink
CREATE TABLE "PNotesTagsLink" ("__rowid" INTEGER PRIMARY KEY AUTOINCREMENT, "NoteID" INTEGER NOT NULL, "NoteTagID" INTEGER NOT NULL);
CREATE INDEX "PNotesTagsLink$idxNoteID" ON "PNotesTagsLink" ("NoteID" ASC);
CREATE INDEX "PNotesTagsLink$idxNoteTagID" ON "PNotesTagsLink" ("NoteTagID" ASC);
CREATE UNIQUE INDEX "PNotesTagsLink$$SQL$UNIQUE$INDEX#0" ON "PNotesTagsLink" ("NoteID" ASC, "NoteTagID" ASC);
CREATE TRIGGER "__qv_ri$PNotesTagsLink$1$reqi1" AFTER INSERT ON "PNotesTagsLink" FOR EACH ROW BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the PNotesTagsLink row has no matching row in PNotes') WHERE NOT EXISTS (SELECT 1 FROM "PNotes" t WHERE t."NoteID" = NEW."NoteID"); END;
CREATE TRIGGER "__qv_ri$PNotesTagsLink$1$requ2" AFTER UPDATE OF "NoteID" ON "PNotesTagsLink" FOR EACH ROW WHEN (OLD."NoteID" IS NOT NEW."NoteID") BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the PNotesTagsLink row has no matching row in PNotes') WHERE NOT EXISTS (SELECT 1 FROM "PNotes" t WHERE t."NoteID" = NEW."NoteID"); END;
CREATE TRIGGER "__qv_ri$PNotesTagsLink$2$reqi1" AFTER INSERT ON "PNotesTagsLink" FOR EACH ROW BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the PNotesTagsLink row has no matching row in PNoteTags') WHERE NOT EXISTS (SELECT 1 FROM "PNoteTags" t WHERE t."NoteTagID" = NEW."NoteTagID"); END;
CREATE TRIGGER "__qv_ri$PNotesTagsLink$2$requ2" AFTER UPDATE OF "NoteTagID" ON "PNotesTagsLink" FOR EACH ROW WHEN (OLD."NoteTagID" IS NOT NEW."NoteTagID") BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the PNotesTagsLink row has no matching row in PNoteTags') WHERE NOT EXISTS (SELECT 1 FROM "PNoteTags" t WHERE t."NoteTagID" = NEW."NoteTagID"); END;

-- BankImportHistory
CREATE TABLE "BankImportHistory" ("__rowid" INTEGER PRIMARY KEY AUTOINCREMENT, "Id" INTEGER, "ImportDate" TEXT NOT NULL, "FirstStatementDate" TEXT NOT NULL, "LastStatementDate" TEXT NOT NULL, "Filename" TEXT NOT NULL, "QvUsername" TEXT NOT NULL);
CREATE TRIGGER "BankImportHistory$ai$Id" AFTER INSERT ON "BankImportHistory" FOR EACH ROW WHEN NEW."Id" IS NULL BEGIN INSERT OR IGNORE INTO __qv_autoinc(tbl, fld, seq) VALUES ('bankimporthistory', 'id', 0); UPDATE __qv_autoinc SET seq = max(seq, ifnull((SELECT max("Id") FROM "BankImportHistory"), 0)) + 1 WHERE tbl = 'bankimporthistory' AND fld = 'id'; UPDATE "BankImportHistory" SET "Id" = (SELECT seq FROM __qv_autoinc WHERE tbl = 'bankimporthistory' AND fld = 'id') WHERE "__rowid" = NEW."__rowid"; END;
CREATE INDEX "BankImportHistory$idxId" ON "BankImportHistory" ("Id" ASC);
CREATE UNIQUE INDEX "BankImportHistory$idxId$unique" ON "BankImportHistory" (("Id" IS NULL), ifnull("Id", 0));
CREATE INDEX "BankImportHistory$idxImportDate" ON "BankImportHistory" ("ImportDate" ASC);
CREATE TRIGGER "__qv_ri$BankImportHistory$1$bdel1" BEFORE DELETE ON "BankImportHistory" FOR EACH ROW BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the BankImportHistory row cannot be deleted while rows of BankTransact match it') WHERE EXISTS (SELECT 1 FROM "BankTransact" t WHERE t."ImportGroupId" = OLD."Id"); END;
CREATE TRIGGER "__qv_ri$BankImportHistory$1$bmod2" BEFORE UPDATE OF "Id" ON "BankImportHistory" FOR EACH ROW WHEN (OLD."Id" IS NOT NEW."Id") BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the BankImportHistory row cannot be changed while rows of BankTransact match it') WHERE EXISTS (SELECT 1 FROM "BankTransact" t WHERE t."ImportGroupId" = OLD."Id"); END;

-- Product
CREATE TABLE "Product" ("__rowid" INTEGER PRIMARY KEY AUTOINCREMENT, "ProductID" INTEGER, "ProductName" TEXT NOT NULL, "ProductTypeID" INTEGER, "ApvmaProductCode" TEXT, "DefaultRate" REAL DEFAULT 0, "DefRateUnitID" INTEGER, "DefRatePerUnitID" INTEGER, "SafetyMeasureID" INTEGER, "PurchaseUnitID" INTEGER, "Spray" INTEGER DEFAULT 0, "CropTypeID" INTEGER DEFAULT 0, "CropVarietyID" INTEGER DEFAULT 0, "DefRateCost" REAL, "UserNotes" TEXT, "FeedmixQty" REAL, "FeedmixMeasUnitID" INTEGER, "Favourite" INTEGER DEFAULT 0 NOT NULL, "Active" INTEGER DEFAULT 1 NOT NULL);
CREATE TRIGGER "Product$ai$ProductID" AFTER INSERT ON "Product" FOR EACH ROW WHEN NEW."ProductID" IS NULL BEGIN INSERT OR IGNORE INTO __qv_autoinc(tbl, fld, seq) VALUES ('product', 'productid', 0); UPDATE __qv_autoinc SET seq = max(seq, ifnull((SELECT max("ProductID") FROM "Product"), 0)) + 1 WHERE tbl = 'product' AND fld = 'productid'; UPDATE "Product" SET "ProductID" = (SELECT seq FROM __qv_autoinc WHERE tbl = 'product' AND fld = 'productid') WHERE "__rowid" = NEW."__rowid"; END;
CREATE INDEX "Product$PK_Product_ProductID" ON "Product" ("ProductID" ASC);
CREATE UNIQUE INDEX "Product$PK_Product_ProductID$unique" ON "Product" (("ProductID" IS NULL), ifnull("ProductID", 0));
CREATE INDEX "Product$Key_Search" ON "Product" ("ProductID" ASC, "ProductName" COLLATE QVNOCASE ASC);
CREATE UNIQUE INDEX "Product$Name" ON "Product" ("ProductName" COLLATE QVNOCASE ASC);
CREATE INDEX "Product$ProductTypethenProduct" ON "Product" ("ProductTypeID" ASC, "ProductName" COLLATE QVNOCASE ASC);
CREATE UNIQUE INDEX "Product$ApvmaProduct" ON "Product" ("ApvmaProductCode" ASC);
CREATE TRIGGER "__qv_ri$Product$1$cdel1" AFTER DELETE ON "Product" FOR EACH ROW WHEN NOT (OLD."ApvmaProductCode" IS NULL) BEGIN DELETE FROM "ApvmaProduct" WHERE "PCode" = OLD."ApvmaProductCode"; END;

-- StyleSection
CREATE TABLE "StyleSection" ("__rowid" INTEGER PRIMARY KEY AUTOINCREMENT, "Id" INTEGER, "Name" TEXT NOT NULL, "Caption" TEXT NOT NULL, "ThemeId" INTEGER NOT NULL, "LabelStyleId" INTEGER NOT NULL, "RuleExpression" TEXT, "RuleCaption" TEXT);
CREATE TRIGGER "StyleSection$ai$Id" AFTER INSERT ON "StyleSection" FOR EACH ROW WHEN NEW."Id" IS NULL BEGIN INSERT OR IGNORE INTO __qv_autoinc(tbl, fld, seq) VALUES ('stylesection', 'id', 0); UPDATE __qv_autoinc SET seq = max(seq, ifnull((SELECT max("Id") FROM "StyleSection"), 0)) + 1 WHERE tbl = 'stylesection' AND fld = 'id'; UPDATE "StyleSection" SET "Id" = (SELECT seq FROM __qv_autoinc WHERE tbl = 'stylesection' AND fld = 'id') WHERE "__rowid" = NEW."__rowid"; END;
CREATE INDEX "StyleSection$idxId" ON "StyleSection" ("Id" ASC);
CREATE UNIQUE INDEX "StyleSection$idxId$unique" ON "StyleSection" (("Id" IS NULL), ifnull("Id", 0));
CREATE INDEX "StyleSection$idxThemeId" ON "StyleSection" ("ThemeId" ASC);
CREATE INDEX "StyleSection$idxLabelStyleId" ON "StyleSection" ("LabelStyleId" ASC);
CREATE INDEX "StyleSection$idxName" ON "StyleSection" ("Name" ASC);
CREATE TRIGGER "__qv_ri$StyleSection$1$reqi1" AFTER INSERT ON "StyleSection" FOR EACH ROW BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the StyleSection row has no matching row in Theme') WHERE NOT EXISTS (SELECT 1 FROM "Theme" t WHERE t."Id" = NEW."ThemeId"); END;
CREATE TRIGGER "__qv_ri$StyleSection$1$requ2" AFTER UPDATE OF "ThemeId" ON "StyleSection" FOR EACH ROW WHEN (OLD."ThemeId" IS NOT NEW."ThemeId") BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the StyleSection row has no matching row in Theme') WHERE NOT EXISTS (SELECT 1 FROM "Theme" t WHERE t."Id" = NEW."ThemeId"); END;
CREATE TRIGGER "__qv_ri$StyleSection$2$reqi1" AFTER INSERT ON "StyleSection" FOR EACH ROW BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the StyleSection row has no matching row in StyleLabel') WHERE NOT EXISTS (SELECT 1 FROM "StyleLabel" t WHERE t."Id" = NEW."LabelStyleId"); END;
CREATE TRIGGER "__qv_ri$StyleSection$2$requ2" AFTER UPDATE OF "LabelStyleId" ON "StyleSection" FOR EACH ROW WHEN (OLD."LabelStyleId" IS NOT NEW."LabelStyleId") BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the StyleSection row has no matching row in StyleLabel') WHERE NOT EXISTS (SELECT 1 FROM "StyleLabel" t WHERE t."Id" = NEW."LabelStyleId"); END;
CREATE TRIGGER "__qv_ri$StyleSection$3$cdel1" AFTER DELETE ON "StyleSection" FOR EACH ROW BEGIN DELETE FROM "StyleLabel" WHERE "Id" = OLD."LabelStyleId"; END;
CREATE TRIGGER "__qv_ri$StyleSection$4$cdel1" AFTER DELETE ON "StyleSection" FOR EACH ROW BEGIN DELETE FROM "StyleLine" WHERE "StyleSectionId" = OLD."Id"; END;
CREATE TRIGGER "__qv_ri$StyleSection$5$cdel1" AFTER DELETE ON "StyleSection" FOR EACH ROW BEGIN DELETE FROM "StylePoint" WHERE "StyleSectionId" = OLD."Id"; END;
CREATE TRIGGER "__qv_ri$StyleSection$6$cdel1" AFTER DELETE ON "StyleSection" FOR EACH ROW BEGIN DELETE FROM "StylePolygon" WHERE "StyleSectionId" = OLD."Id"; END;

-- Task
CREATE TABLE "Task" ("__rowid" INTEGER PRIMARY KEY AUTOINCREMENT, "Id" INTEGER, "CreateDate" TEXT DEFAULT (date('now', 'localtime')), "DueDate" TEXT, "CloseDate" TEXT, "TaskType" INTEGER DEFAULT 0 NOT NULL, "Title" TEXT NOT NULL, "Details" TEXT, "Priority" INTEGER DEFAULT 2 NOT NULL, "Status" INTEGER DEFAULT 0 NOT NULL, "RecurDefId" INTEGER, "RecurInstance" INTEGER, "CreatorId" TEXT, "PropertyId" INTEGER, "SubjectId" INTEGER, "Lat" REAL, "Lon" REAL, "MapProjectLayerId" TEXT, "Rank" INTEGER);
CREATE TRIGGER "Task$ai$Id" AFTER INSERT ON "Task" FOR EACH ROW WHEN NEW."Id" IS NULL BEGIN INSERT OR IGNORE INTO __qv_autoinc(tbl, fld, seq) VALUES ('task', 'id', 0); UPDATE __qv_autoinc SET seq = max(seq, ifnull((SELECT max("Id") FROM "Task"), 0)) + 1 WHERE tbl = 'task' AND fld = 'id'; UPDATE "Task" SET "Id" = (SELECT seq FROM __qv_autoinc WHERE tbl = 'task' AND fld = 'id') WHERE "__rowid" = NEW."__rowid"; END;
CREATE INDEX "Task$idxId" ON "Task" ("Id" ASC);
CREATE UNIQUE INDEX "Task$idxId$unique" ON "Task" (("Id" IS NULL), ifnull("Id", 0));
CREATE UNIQUE INDEX "Task$idxRecur" ON "Task" ("RecurDefId" ASC, "RecurInstance" ASC);
CREATE INDEX "Task$idxTaskTypeSubjectId" ON "Task" ("TaskType" ASC, "SubjectId" ASC);
CREATE TRIGGER "__qv_ri$Task$1$reqi1" AFTER INSERT ON "Task" FOR EACH ROW WHEN NOT (NEW."RecurDefId" IS NULL) BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the Task row has no matching row in TaskRecurDef') WHERE NOT EXISTS (SELECT 1 FROM "TaskRecurDef" t WHERE t."Id" = NEW."RecurDefId"); END;
CREATE TRIGGER "__qv_ri$Task$1$requ2" AFTER UPDATE OF "RecurDefId" ON "Task" FOR EACH ROW WHEN NOT (NEW."RecurDefId" IS NULL) AND (OLD."RecurDefId" IS NOT NEW."RecurDefId") BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the Task row has no matching row in TaskRecurDef') WHERE NOT EXISTS (SELECT 1 FROM "TaskRecurDef" t WHERE t."Id" = NEW."RecurDefId"); END;
CREATE TRIGGER "__qv_ri$Task$2$reqi1" AFTER INSERT ON "Task" FOR EACH ROW WHEN NOT (NEW."PropertyId" IS NULL) BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the Task row has no matching row in Property') WHERE NOT EXISTS (SELECT 1 FROM "Property" t WHERE t."PropertyID" = NEW."PropertyId"); END;
CREATE TRIGGER "__qv_ri$Task$2$requ2" AFTER UPDATE OF "PropertyId" ON "Task" FOR EACH ROW WHEN NOT (NEW."PropertyId" IS NULL) AND (OLD."PropertyId" IS NOT NEW."PropertyId") BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the Task row has no matching row in Property') WHERE NOT EXISTS (SELECT 1 FROM "Property" t WHERE t."PropertyID" = NEW."PropertyId"); END;
CREATE TRIGGER "__qv_ri$Task$3$cdel1" AFTER DELETE ON "Task" FOR EACH ROW BEGIN DELETE FROM "TaskNote" WHERE "TaskId" = OLD."Id"; END;
CREATE TRIGGER "__qv_ri$Task$4$cdel1" AFTER DELETE ON "Task" FOR EACH ROW WHEN NOT (OLD."Id" IS NULL) BEGIN DELETE FROM "TaskAssignee" WHERE "TaskId" = OLD."Id"; END;
CREATE TRIGGER "__qv_ri$Task$5$cdel1" AFTER DELETE ON "Task" FOR EACH ROW BEGIN DELETE FROM "TaskFile" WHERE "TaskId" = OLD."Id"; END;
CREATE TRIGGER "__qv_ri$Task$6$cdel1" AFTER DELETE ON "Task" FOR EACH ROW BEGIN DELETE FROM "TaskMachineryDetails" WHERE "TaskId" = OLD."Id"; END;

-- TaskRecurDef
CREATE TABLE "TaskRecurDef" ("__rowid" INTEGER PRIMARY KEY AUTOINCREMENT, "Id" INTEGER, "BaseDate" TEXT NOT NULL, "RecurType" INTEGER, "RecurRule" TEXT NOT NULL, "ExceptionDates" TEXT, "TemplateTaskId" INTEGER, "CloseDate" TEXT);
CREATE TRIGGER "TaskRecurDef$ai$Id" AFTER INSERT ON "TaskRecurDef" FOR EACH ROW WHEN NEW."Id" IS NULL BEGIN INSERT OR IGNORE INTO __qv_autoinc(tbl, fld, seq) VALUES ('taskrecurdef', 'id', 0); UPDATE __qv_autoinc SET seq = max(seq, ifnull((SELECT max("Id") FROM "TaskRecurDef"), 0)) + 1 WHERE tbl = 'taskrecurdef' AND fld = 'id'; UPDATE "TaskRecurDef" SET "Id" = (SELECT seq FROM __qv_autoinc WHERE tbl = 'taskrecurdef' AND fld = 'id') WHERE "__rowid" = NEW."__rowid"; END;
CREATE INDEX "TaskRecurDef$idxId" ON "TaskRecurDef" ("Id" ASC);
CREATE UNIQUE INDEX "TaskRecurDef$idxId$unique" ON "TaskRecurDef" (("Id" IS NULL), ifnull("Id", 0));
CREATE TRIGGER "__qv_ri$TaskRecurDef$1$bdel1" BEFORE DELETE ON "TaskRecurDef" FOR EACH ROW BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the TaskRecurDef row cannot be deleted while rows of Task match it') WHERE EXISTS (SELECT 1 FROM "Task" t WHERE t."RecurDefId" = OLD."Id"); END;
CREATE TRIGGER "__qv_ri$TaskRecurDef$2$reqi1" AFTER INSERT ON "TaskRecurDef" FOR EACH ROW WHEN NOT (NEW."TemplateTaskId" IS NULL) BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the TaskRecurDef row has no matching row in Task') WHERE NOT EXISTS (SELECT 1 FROM "Task" t WHERE t."Id" = NEW."TemplateTaskId"); END;
CREATE TRIGGER "__qv_ri$TaskRecurDef$2$requ2" AFTER UPDATE OF "TemplateTaskId" ON "TaskRecurDef" FOR EACH ROW WHEN NOT (NEW."TemplateTaskId" IS NULL) AND (OLD."TemplateTaskId" IS NOT NEW."TemplateTaskId") BEGIN SELECT RAISE(ABORT, 'Referential integrity violation: the TaskRecurDef row has no matching row in Task') WHERE NOT EXISTS (SELECT 1 FROM "Task" t WHERE t."Id" = NEW."TemplateTaskId"); END;

-- Budget Sheets
CREATE TABLE "Budget Sheets" ("__rowid" INTEGER PRIMARY KEY AUTOINCREMENT, "Sheet ID" INTEGER DEFAULT 1, "Sheet Name" TEXT, "SheetType" INTEGER DEFAULT 1, "SheetOrder" INTEGER DEFAULT 1, "Version" INTEGER DEFAULT 1, "GSTCalc" INTEGER DEFAULT 1, "LinkTotal" INTEGER DEFAULT 1, "GrossEntry" INTEGER DEFAULT 1, "Ent ID" INTEGER DEFAULT 0);
CREATE INDEX "Budget Sheets$Key1" ON "Budget Sheets" ("Sheet ID" ASC, "Sheet Name" COLLATE QVNOCASE ASC);
CREATE INDEX "Budget Sheets$Key2" ON "Budget Sheets" ("Sheet Name" COLLATE QVNOCASE ASC);
CREATE INDEX "Budget Sheets$Key3" ON "Budget Sheets" ("SheetOrder" ASC);
CREATE INDEX "Budget Sheets$Key4" ON "Budget Sheets" ("Sheet ID" ASC);
CREATE UNIQUE INDEX "Budget Sheets$Key4$unique" ON "Budget Sheets" (("Sheet ID" IS NULL), ifnull("Sheet ID", 0));

-- ProduceSalesContract
CREATE TABLE "ProduceSalesContract" ("__rowid" INTEGER PRIMARY KEY AUTOINCREMENT, "Id" INTEGER, "StorageId" INTEGER, "ContractType" INTEGER, "BuyerLocation" TEXT, "ContractNumber" TEXT, "FulfillmentDate" TEXT, "ContractQuantity" REAL, "QuantityUnitId" INTEGER, "PricePerUnit" REAL, "InactiveDate" TEXT);
CREATE TRIGGER "ProduceSalesContract$ai$Id" AFTER INSERT ON "ProduceSalesContract" FOR EACH ROW WHEN NEW."Id" IS NULL BEGIN INSERT OR IGNORE INTO __qv_autoinc(tbl, fld, seq) VALUES ('producesalescontract', 'id', 0); UPDATE __qv_autoinc SET seq = max(seq, ifnull((SELECT max("Id") FROM "ProduceSalesContract"), 0)) + 1 WHERE tbl = 'producesalescontract' AND fld = 'id'; UPDATE "ProduceSalesContract" SET "Id" = (SELECT seq FROM __qv_autoinc WHERE tbl = 'producesalescontract' AND fld = 'id') WHERE "__rowid" = NEW."__rowid"; END;

-- notes
CREATE TABLE "notes" ("__rowid" INTEGER PRIMARY KEY AUTOINCREMENT, "Notes ID" INTEGER, "Notes Num" INTEGER, "Note" TEXT, "Notes Type" INTEGER);
CREATE INDEX "notes$Key1" ON "notes" ("Notes Type" ASC, "Notes ID" ASC, "Notes Num" ASC);
CREATE UNIQUE INDEX "notes$Key1$unique" ON "notes" (("Notes Type" IS NULL), ifnull("Notes Type", 0), ("Notes ID" IS NULL), ifnull("Notes ID", 0), ("Notes Num" IS NULL), ifnull("Notes Num", 0));
CREATE INDEX "notes$Key2" ON "notes" ("Notes ID" ASC, "Notes Num" ASC);
CREATE UNIQUE INDEX "notes$Key2$unique" ON "notes" (("Notes ID" IS NULL), ifnull("Notes ID", 0), ("Notes Num" IS NULL), ifnull("Notes Num", 0));
CREATE INDEX "notes$Key3" ON "notes" ("Notes Type" ASC, "Note" ASC, "Notes ID" ASC);
CREATE UNIQUE INDEX "notes$Key3$unique" ON "notes" (("Notes Type" IS NULL), ifnull("Notes Type", 0), ("Note" IS NULL), ifnull("Note", 0), ("Notes ID" IS NULL), ifnull("Notes ID", 0));

-- AnimalLocation (view)
DROP VIEW IF EXISTS "AnimalLocation";
CREATE VIEW "AnimalLocation" AS SELECT l."AnimalId", l."PaddockId", l."HeadCount" FROM (SELECT c."AnimalID" AS "AnimalId", c."PaddockID" AS "PaddockId", SUM(CASE WHEN c."ChangeType" IN (3, 4, 7, 8) THEN c."HeadCount" WHEN c."ChangeType" IN (1, 5) THEN -c."HeadCount" ELSE 0 END) AS "HeadCount" FROM "AnimalLocationChange" c GROUP BY c."AnimalID", c."PaddockID") l WHERE l."HeadCount" <> 0;
