-- Transact
CREATE TABLE "Transact" ("__rowid" BIGSERIAL PRIMARY KEY, "ID" INTEGER, "Account ID" INTEGER NOT NULL, "SubAccount ID" INTEGER DEFAULT 0 NOT NULL, "Period" TIMESTAMP(3) NOT NULL, "Trans Num" INTEGER NOT NULL, "Date" TIMESTAMP(3) NOT NULL, "Type" INTEGER NOT NULL, "Reference" VARCHAR(15) COLLATE "C", "Desc Lookup ID" INTEGER, "Description" VARCHAR(35) COLLATE "C", "Amount" DOUBLE PRECISION DEFAULT 0 NOT NULL, "Period Cleared" TIMESTAMP(3), "GST Status" INTEGER, "Document Group" INTEGER, "Document Printed" BOOLEAN, "Document Terms" INTEGER, "Document Group Count" INTEGER, "DueDate" TIMESTAMP(3), "ModifyFlag" INTEGER, "CommentIndex" INTEGER, "Source" INTEGER, "ForExport" INTEGER, "Version" INTEGER, "SuppModFlag" INTEGER, "OtherReference" VARCHAR(12) COLLATE "C", "BatchID" INTEGER, "LodgementReference" VARCHAR(18) COLLATE "C", "Closed" BOOLEAN DEFAULT FALSE NOT NULL, "OIPaid" DOUBLE PRECISION, "FileLink" BOOLEAN, "Modified" TIMESTAMP(3) DEFAULT LOCALTIMESTAMP(3));
CREATE SEQUENCE "Transact$seq$ID" OWNED BY "Transact"."ID";
CREATE TRIGGER "Transact$ai$ID" BEFORE INSERT ON "Transact" FOR EACH ROW EXECUTE FUNCTION __qv_autoinc('ID', '"Transact$seq$ID"');
CREATE UNIQUE INDEX "Transact$Key1" ON "Transact" ("Account ID" ASC NULLS FIRST, "SubAccount ID" ASC NULLS FIRST, "Period Cleared" ASC NULLS FIRST, "Period" ASC NULLS FIRST, "Trans Num" ASC NULLS FIRST) NULLS NOT DISTINCT;
CREATE UNIQUE INDEX "Transact$Key2" ON "Transact" ("Period Cleared" ASC NULLS FIRST, "Account ID" ASC NULLS FIRST, "SubAccount ID" ASC NULLS FIRST, "Period" ASC NULLS FIRST, "Trans Num" ASC NULLS FIRST) NULLS NOT DISTINCT;
CREATE UNIQUE INDEX "Transact$Key3" ON "Transact" ("Account ID" ASC NULLS FIRST, "SubAccount ID" ASC NULLS FIRST, "Period" ASC NULLS FIRST, "Trans Num" ASC NULLS FIRST) NULLS NOT DISTINCT;
CREATE INDEX "Transact$Key4" ON "Transact" ("Document Group" ASC NULLS FIRST, "Type" ASC NULLS FIRST, "Document Group Count" ASC NULLS FIRST, "Reference" ASC NULLS FIRST, "__rowid" ASC NULLS FIRST);
CREATE UNIQUE INDEX "Transact$Key5" ON "Transact" ("Period" ASC NULLS FIRST, "Account ID" ASC NULLS FIRST, "SubAccount ID" ASC NULLS FIRST, "Trans Num" ASC NULLS FIRST) NULLS NOT DISTINCT;
CREATE INDEX "Transact$Key6" ON "Transact" ("Account ID" ASC NULLS FIRST, "SubAccount ID" ASC NULLS FIRST, "Period" ASC NULLS FIRST, "Date" ASC NULLS FIRST, "__rowid" ASC NULLS FIRST);
CREATE UNIQUE INDEX "Transact$Key7" ON "Transact" ("Account ID" ASC NULLS FIRST, "SubAccount ID" ASC NULLS FIRST, "Period" DESC NULLS LAST, "Trans Num" DESC NULLS LAST) NULLS NOT DISTINCT;
CREATE INDEX "Transact$Key8" ON "Transact" ("Account ID" ASC NULLS FIRST, "SubAccount ID" ASC NULLS FIRST, "Period" DESC NULLS LAST, "Date" DESC NULLS LAST, "__rowid" ASC NULLS FIRST);
CREATE INDEX "Transact$Closed" ON "Transact" ("Closed" DESC NULLS LAST, "Account ID" ASC NULLS FIRST, "SubAccount ID" ASC NULLS FIRST, "Period" ASC NULLS FIRST, "Trans Num" ASC NULLS FIRST, "__rowid" ASC NULLS FIRST);
CREATE INDEX "Transact$Key9" ON "Transact" ("Account ID" ASC NULLS FIRST, "SubAccount ID" ASC NULLS FIRST, "Date" ASC NULLS FIRST, "__rowid" ASC NULLS FIRST);
CREATE UNIQUE INDEX "Transact$IdxId" ON "Transact" ("ID" ASC NULLS FIRST) NULLS NOT DISTINCT;
CREATE OR REPLACE FUNCTION "__qv_ri$Transact$1$cdel1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN DELETE FROM "TransPayments" WHERE "Account ID" = OLD."Account ID" AND "SubAccount ID" = OLD."SubAccount ID" AND "Period" = OLD."Period" AND "Trans Num" = OLD."Trans Num"; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$Transact$1$cdel1" AFTER DELETE ON "Transact" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$Transact$1$cdel1"();
CREATE OR REPLACE FUNCTION "__qv_ri$Transact$2$cdel1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN DELETE FROM "TransAttributes" WHERE "Account Id" = OLD."Account ID" AND "SubAccount Id" = OLD."SubAccount ID" AND "Period" = OLD."Period" AND "TransNum" = OLD."Trans Num"; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$Transact$2$cdel1" AFTER DELETE ON "Transact" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$Transact$2$cdel1"();
CREATE OR REPLACE FUNCTION "__qv_ri$Transact$3$reqi1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF NOT EXISTS (SELECT 1 FROM "Accounts" t WHERE t."Account ID" = NEW."Account ID") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the Transact row has no matching row in Accounts'; END IF; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$Transact$3$reqi1" AFTER INSERT ON "Transact" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$Transact$3$reqi1"();
CREATE OR REPLACE FUNCTION "__qv_ri$Transact$3$requ2"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF (OLD."Account ID" IS DISTINCT FROM NEW."Account ID") THEN IF NOT EXISTS (SELECT 1 FROM "Accounts" t WHERE t."Account ID" = NEW."Account ID") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the Transact row has no matching row in Accounts'; END IF; END IF; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$Transact$3$requ2" AFTER UPDATE OF "Account ID" ON "Transact" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$Transact$3$requ2"();
CREATE OR REPLACE FUNCTION "__qv_ri$Transact$4$cdel1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN DELETE FROM "EFTNotif" WHERE "Account ID" = OLD."Account ID" AND "SubAccount ID" = OLD."SubAccount ID" AND "Period" = OLD."Period" AND "Trans Num" = OLD."Trans Num"; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$Transact$4$cdel1" AFTER DELETE ON "Transact" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$Transact$4$cdel1"();

-- TransPayments
CREATE TABLE "TransPayments" ("__rowid" BIGSERIAL PRIMARY KEY, "Applied" BOOLEAN NOT NULL, "Account ID" INTEGER NOT NULL, "SubAccount ID" INTEGER NOT NULL, "Period" TIMESTAMP(3) NOT NULL, "Trans Num" INTEGER NOT NULL, "ToPeriod" TIMESTAMP(3), "ToTransNum" INTEGER, "ToDissectCount" INTEGER, "Payment" DOUBLE PRECISION NOT NULL);
CREATE INDEX "TransPayments$KeyPayment" ON "TransPayments" ("Account ID" ASC NULLS FIRST, "SubAccount ID" ASC NULLS FIRST, "Period" ASC NULLS FIRST, "Trans Num" ASC NULLS FIRST, "__rowid" ASC NULLS FIRST);
CREATE INDEX "TransPayments$KeyDissect" ON "TransPayments" ("Account ID" ASC NULLS FIRST, "SubAccount ID" ASC NULLS FIRST, "ToPeriod" ASC NULLS FIRST, "ToTransNum" ASC NULLS FIRST, "ToDissectCount" ASC NULLS FIRST, "__rowid" ASC NULLS FIRST);
CREATE INDEX "TransPayments$KeyPaymentApplied" ON "TransPayments" ("Applied" ASC NULLS FIRST, "Account ID" ASC NULLS FIRST, "SubAccount ID" ASC NULLS FIRST, "Period" ASC NULLS FIRST, "Trans Num" ASC NULLS FIRST, "__rowid" ASC NULLS FIRST);
CREATE UNIQUE INDEX "TransPayments$KeyAll" ON "TransPayments" ("Applied" ASC NULLS FIRST, "Account ID" ASC NULLS FIRST, "SubAccount ID" ASC NULLS FIRST, "Period" ASC NULLS FIRST, "Trans Num" ASC NULLS FIRST, "ToPeriod" ASC NULLS FIRST, "ToTransNum" ASC NULLS FIRST, "ToDissectCount" ASC NULLS FIRST);
CREATE OR REPLACE FUNCTION "__qv_ri$TransPayments$1$reqi1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF NOT EXISTS (SELECT 1 FROM "Transact" t WHERE t."Account ID" = NEW."Account ID" AND t."SubAccount ID" = NEW."SubAccount ID" AND t."Period" = NEW."Period" AND t."Trans Num" = NEW."Trans Num") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the TransPayments row has no matching row in Transact'; END IF; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$TransPayments$1$reqi1" AFTER INSERT ON "TransPayments" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$TransPayments$1$reqi1"();
CREATE OR REPLACE FUNCTION "__qv_ri$TransPayments$1$requ2"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF (OLD."Account ID" IS DISTINCT FROM NEW."Account ID" OR OLD."SubAccount ID" IS DISTINCT FROM NEW."SubAccount ID" OR OLD."Period" IS DISTINCT FROM NEW."Period" OR OLD."Trans Num" IS DISTINCT FROM NEW."Trans Num") THEN IF NOT EXISTS (SELECT 1 FROM "Transact" t WHERE t."Account ID" = NEW."Account ID" AND t."SubAccount ID" = NEW."SubAccount ID" AND t."Period" = NEW."Period" AND t."Trans Num" = NEW."Trans Num") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the TransPayments row has no matching row in Transact'; END IF; END IF; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$TransPayments$1$requ2" AFTER UPDATE OF "Account ID", "SubAccount ID", "Period", "Trans Num" ON "TransPayments" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$TransPayments$1$requ2"();
CREATE OR REPLACE FUNCTION "__qv_ri$TransPayments$2$reqi1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF NOT (NEW."ToPeriod" IS NULL OR NEW."ToTransNum" IS NULL OR NEW."ToDissectCount" IS NULL) THEN IF NOT EXISTS (SELECT 1 FROM "Dissect" t WHERE t."Account ID" = NEW."Account ID" AND t."SubAccount ID" = NEW."SubAccount ID" AND t."Period" = NEW."ToPeriod" AND t."Trans Num" = NEW."ToTransNum" AND t."Dissect Count" = NEW."ToDissectCount") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the TransPayments row has no matching row in Dissect'; END IF; END IF; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$TransPayments$2$reqi1" AFTER INSERT ON "TransPayments" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$TransPayments$2$reqi1"();
CREATE OR REPLACE FUNCTION "__qv_ri$TransPayments$2$requ2"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF NOT (NEW."ToPeriod" IS NULL OR NEW."ToTransNum" IS NULL OR NEW."ToDissectCount" IS NULL) AND (OLD."Account ID" IS DISTINCT FROM NEW."Account ID" OR OLD."SubAccount ID" IS DISTINCT FROM NEW."SubAccount ID" OR OLD."ToPeriod" IS DISTINCT FROM NEW."ToPeriod" OR OLD."ToTransNum" IS DISTINCT FROM NEW."ToTransNum" OR OLD."ToDissectCount" IS DISTINCT FROM NEW."ToDissectCount") THEN IF NOT EXISTS (SELECT 1 FROM "Dissect" t WHERE t."Account ID" = NEW."Account ID" AND t."SubAccount ID" = NEW."SubAccount ID" AND t."Period" = NEW."ToPeriod" AND t."Trans Num" = NEW."ToTransNum" AND t."Dissect Count" = NEW."ToDissectCount") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the TransPayments row has no matching row in Dissect'; END IF; END IF; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$TransPayments$2$requ2" AFTER UPDATE OF "Account ID", "SubAccount ID", "ToPeriod", "ToTransNum", "ToDissectCount" ON "TransPayments" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$TransPayments$2$requ2"();

-- QvStart
CREATE TABLE "QvStart" ("__rowid" BIGSERIAL PRIMARY KEY, "Section" VARCHAR(100) COLLATE "C" NOT NULL, "Name" VARCHAR(30) COLLATE "C" NOT NULL, "Value" VARCHAR(255) COLLATE "C", "UserID" BIGINT);
CREATE UNIQUE INDEX "QvStart$PK_SectionName" ON "QvStart" ((lower("Section" COLLATE "und-x-icu") COLLATE "C") ASC NULLS FIRST, (lower("Name" COLLATE "und-x-icu") COLLATE "C") ASC NULLS FIRST, "UserID" ASC NULLS FIRST) NULLS NOT DISTINCT;
CREATE INDEX "QvStart$idxUserID" ON "QvStart" ("UserID" ASC NULLS FIRST, "__rowid" ASC NULLS FIRST);
CREATE OR REPLACE FUNCTION "__qv_ri$QvStart$1$reqi1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF NOT (NEW."UserID" IS NULL) THEN IF NOT EXISTS (SELECT 1 FROM "User" t WHERE t."UserID" = NEW."UserID") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the QvStart row has no matching row in User'; END IF; END IF; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$QvStart$1$reqi1" AFTER INSERT ON "QvStart" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$QvStart$1$reqi1"();
CREATE OR REPLACE FUNCTION "__qv_ri$QvStart$1$requ2"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF NOT (NEW."UserID" IS NULL) AND (OLD."UserID" IS DISTINCT FROM NEW."UserID") THEN IF NOT EXISTS (SELECT 1 FROM "User" t WHERE t."UserID" = NEW."UserID") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the QvStart row has no matching row in User'; END IF; END IF; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$QvStart$1$requ2" AFTER UPDATE OF "UserID" ON "QvStart" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$QvStart$1$requ2"();

-- PNotesTagsLink
CREATE TABLE "PNotesTagsLink" ("__rowid" BIGSERIAL PRIMARY KEY, "NoteID" BIGINT NOT NULL, "NoteTagID" BIGINT NOT NULL);
CREATE INDEX "PNotesTagsLink$idxNoteID" ON "PNotesTagsLink" ("NoteID" ASC NULLS FIRST, "__rowid" ASC NULLS FIRST);
CREATE INDEX "PNotesTagsLink$idxNoteTagID" ON "PNotesTagsLink" ("NoteTagID" ASC NULLS FIRST, "__rowid" ASC NULLS FIRST);
CREATE UNIQUE INDEX "PNotesTagsLink$$SQL$UNIQUE$INDEX#0" ON "PNotesTagsLink" ("NoteID" ASC NULLS FIRST, "NoteTagID" ASC NULLS FIRST);
CREATE OR REPLACE FUNCTION "__qv_ri$PNotesTagsLink$1$reqi1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF NOT EXISTS (SELECT 1 FROM "PNotes" t WHERE t."NoteID" = NEW."NoteID") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the PNotesTagsLink row has no matching row in PNotes'; END IF; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$PNotesTagsLink$1$reqi1" AFTER INSERT ON "PNotesTagsLink" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$PNotesTagsLink$1$reqi1"();
CREATE OR REPLACE FUNCTION "__qv_ri$PNotesTagsLink$1$requ2"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF (OLD."NoteID" IS DISTINCT FROM NEW."NoteID") THEN IF NOT EXISTS (SELECT 1 FROM "PNotes" t WHERE t."NoteID" = NEW."NoteID") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the PNotesTagsLink row has no matching row in PNotes'; END IF; END IF; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$PNotesTagsLink$1$requ2" AFTER UPDATE OF "NoteID" ON "PNotesTagsLink" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$PNotesTagsLink$1$requ2"();
CREATE OR REPLACE FUNCTION "__qv_ri$PNotesTagsLink$2$reqi1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF NOT EXISTS (SELECT 1 FROM "PNoteTags" t WHERE t."NoteTagID" = NEW."NoteTagID") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the PNotesTagsLink row has no matching row in PNoteTags'; END IF; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$PNotesTagsLink$2$reqi1" AFTER INSERT ON "PNotesTagsLink" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$PNotesTagsLink$2$reqi1"();
CREATE OR REPLACE FUNCTION "__qv_ri$PNotesTagsLink$2$requ2"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF (OLD."NoteTagID" IS DISTINCT FROM NEW."NoteTagID") THEN IF NOT EXISTS (SELECT 1 FROM "PNoteTags" t WHERE t."NoteTagID" = NEW."NoteTagID") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the PNotesTagsLink row has no matching row in PNoteTags'; END IF; END IF; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$PNotesTagsLink$2$requ2" AFTER UPDATE OF "NoteTagID" ON "PNotesTagsLink" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$PNotesTagsLink$2$requ2"();

-- BankImportHistory
CREATE TABLE "BankImportHistory" ("__rowid" BIGSERIAL PRIMARY KEY, "Id" INTEGER, "ImportDate" TIMESTAMP(3) NOT NULL, "FirstStatementDate" TIMESTAMP(3) NOT NULL, "LastStatementDate" TIMESTAMP(3) NOT NULL, "Filename" VARCHAR(64) COLLATE "C" NOT NULL, "QvUsername" VARCHAR(255) COLLATE "C" NOT NULL);
CREATE SEQUENCE "BankImportHistory$seq$Id" OWNED BY "BankImportHistory"."Id";
CREATE TRIGGER "BankImportHistory$ai$Id" BEFORE INSERT ON "BankImportHistory" FOR EACH ROW EXECUTE FUNCTION __qv_autoinc('Id', '"BankImportHistory$seq$Id"');
CREATE UNIQUE INDEX "BankImportHistory$idxId" ON "BankImportHistory" ("Id" ASC NULLS FIRST) NULLS NOT DISTINCT;
CREATE INDEX "BankImportHistory$idxImportDate" ON "BankImportHistory" ("ImportDate" ASC NULLS FIRST, "__rowid" ASC NULLS FIRST);
CREATE OR REPLACE FUNCTION "__qv_ri$BankImportHistory$1$bdel1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF EXISTS (SELECT 1 FROM "BankTransact" t WHERE t."ImportGroupId" = OLD."Id") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the BankImportHistory row cannot be deleted while rows of BankTransact match it'; END IF; RETURN OLD; END $f$;
CREATE TRIGGER "__qv_ri$BankImportHistory$1$bdel1" BEFORE DELETE ON "BankImportHistory" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$BankImportHistory$1$bdel1"();
CREATE OR REPLACE FUNCTION "__qv_ri$BankImportHistory$1$bmod2"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF (OLD."Id" IS DISTINCT FROM NEW."Id") THEN IF EXISTS (SELECT 1 FROM "BankTransact" t WHERE t."ImportGroupId" = OLD."Id") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the BankImportHistory row cannot be changed while rows of BankTransact match it'; END IF; END IF; RETURN NEW; END $f$;
CREATE TRIGGER "__qv_ri$BankImportHistory$1$bmod2" BEFORE UPDATE OF "Id" ON "BankImportHistory" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$BankImportHistory$1$bmod2"();

-- Product
CREATE TABLE "Product" ("__rowid" BIGSERIAL PRIMARY KEY, "ProductID" INTEGER, "ProductName" VARCHAR(200) COLLATE "C" NOT NULL, "ProductTypeID" INTEGER, "ApvmaProductCode" VARCHAR(8) COLLATE "C", "DefaultRate" DOUBLE PRECISION DEFAULT 0, "DefRateUnitID" INTEGER, "DefRatePerUnitID" INTEGER, "SafetyMeasureID" INTEGER, "PurchaseUnitID" INTEGER, "Spray" BOOLEAN DEFAULT FALSE, "CropTypeID" INTEGER DEFAULT 0, "CropVarietyID" INTEGER DEFAULT 0, "DefRateCost" DOUBLE PRECISION, "UserNotes" TEXT COLLATE "C", "FeedmixQty" DOUBLE PRECISION, "FeedmixMeasUnitID" INTEGER, "Favourite" BOOLEAN DEFAULT FALSE NOT NULL, "Active" BOOLEAN DEFAULT TRUE NOT NULL);
CREATE SEQUENCE "Product$seq$ProductID" OWNED BY "Product"."ProductID";
CREATE TRIGGER "Product$ai$ProductID" BEFORE INSERT ON "Product" FOR EACH ROW EXECUTE FUNCTION __qv_autoinc('ProductID', '"Product$seq$ProductID"');
CREATE UNIQUE INDEX "Product$PK_Product_ProductID" ON "Product" ("ProductID" ASC NULLS FIRST) NULLS NOT DISTINCT;
CREATE INDEX "Product$Key_Search" ON "Product" ("ProductID" ASC NULLS FIRST, (lower("ProductName" COLLATE "und-x-icu") COLLATE "C") ASC NULLS FIRST, "__rowid" ASC NULLS FIRST);
CREATE UNIQUE INDEX "Product$Name" ON "Product" ((lower("ProductName" COLLATE "und-x-icu") COLLATE "C") ASC NULLS FIRST) NULLS NOT DISTINCT;
CREATE INDEX "Product$ProductTypethenProduct" ON "Product" ("ProductTypeID" ASC NULLS FIRST, (lower("ProductName" COLLATE "und-x-icu") COLLATE "C") ASC NULLS FIRST, "__rowid" ASC NULLS FIRST);
CREATE UNIQUE INDEX "Product$ApvmaProduct" ON "Product" ("ApvmaProductCode" ASC NULLS FIRST);
CREATE OR REPLACE FUNCTION "__qv_ri$Product$1$cdel1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF NOT (OLD."ApvmaProductCode" IS NULL) THEN DELETE FROM "ApvmaProduct" WHERE "PCode" = OLD."ApvmaProductCode"; END IF; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$Product$1$cdel1" AFTER DELETE ON "Product" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$Product$1$cdel1"();

-- StyleSection
CREATE TABLE "StyleSection" ("__rowid" BIGSERIAL PRIMARY KEY, "Id" INTEGER, "Name" VARCHAR(7) COLLATE "C" NOT NULL, "Caption" VARCHAR(64) COLLATE "C" NOT NULL, "ThemeId" BIGINT NOT NULL, "LabelStyleId" BIGINT NOT NULL, "RuleExpression" VARCHAR(1024) COLLATE "C", "RuleCaption" VARCHAR(1024) COLLATE "C");
CREATE SEQUENCE "StyleSection$seq$Id" OWNED BY "StyleSection"."Id";
CREATE TRIGGER "StyleSection$ai$Id" BEFORE INSERT ON "StyleSection" FOR EACH ROW EXECUTE FUNCTION __qv_autoinc('Id', '"StyleSection$seq$Id"');
CREATE UNIQUE INDEX "StyleSection$idxId" ON "StyleSection" ("Id" ASC NULLS FIRST) NULLS NOT DISTINCT;
CREATE INDEX "StyleSection$idxThemeId" ON "StyleSection" ("ThemeId" ASC NULLS FIRST, "__rowid" ASC NULLS FIRST);
CREATE INDEX "StyleSection$idxLabelStyleId" ON "StyleSection" ("LabelStyleId" ASC NULLS FIRST, "__rowid" ASC NULLS FIRST);
CREATE INDEX "StyleSection$idxName" ON "StyleSection" ("Name" ASC NULLS FIRST, "__rowid" ASC NULLS FIRST);
CREATE OR REPLACE FUNCTION "__qv_ri$StyleSection$1$reqi1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF NOT EXISTS (SELECT 1 FROM "Theme" t WHERE t."Id" = NEW."ThemeId") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the StyleSection row has no matching row in Theme'; END IF; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$StyleSection$1$reqi1" AFTER INSERT ON "StyleSection" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$StyleSection$1$reqi1"();
CREATE OR REPLACE FUNCTION "__qv_ri$StyleSection$1$requ2"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF (OLD."ThemeId" IS DISTINCT FROM NEW."ThemeId") THEN IF NOT EXISTS (SELECT 1 FROM "Theme" t WHERE t."Id" = NEW."ThemeId") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the StyleSection row has no matching row in Theme'; END IF; END IF; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$StyleSection$1$requ2" AFTER UPDATE OF "ThemeId" ON "StyleSection" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$StyleSection$1$requ2"();
CREATE OR REPLACE FUNCTION "__qv_ri$StyleSection$2$reqi1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF NOT EXISTS (SELECT 1 FROM "StyleLabel" t WHERE t."Id" = NEW."LabelStyleId") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the StyleSection row has no matching row in StyleLabel'; END IF; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$StyleSection$2$reqi1" AFTER INSERT ON "StyleSection" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$StyleSection$2$reqi1"();
CREATE OR REPLACE FUNCTION "__qv_ri$StyleSection$2$requ2"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF (OLD."LabelStyleId" IS DISTINCT FROM NEW."LabelStyleId") THEN IF NOT EXISTS (SELECT 1 FROM "StyleLabel" t WHERE t."Id" = NEW."LabelStyleId") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the StyleSection row has no matching row in StyleLabel'; END IF; END IF; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$StyleSection$2$requ2" AFTER UPDATE OF "LabelStyleId" ON "StyleSection" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$StyleSection$2$requ2"();
CREATE OR REPLACE FUNCTION "__qv_ri$StyleSection$3$cdel1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN DELETE FROM "StyleLabel" WHERE "Id" = OLD."LabelStyleId"; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$StyleSection$3$cdel1" AFTER DELETE ON "StyleSection" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$StyleSection$3$cdel1"();
CREATE OR REPLACE FUNCTION "__qv_ri$StyleSection$4$cdel1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN DELETE FROM "StyleLine" WHERE "StyleSectionId" = OLD."Id"; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$StyleSection$4$cdel1" AFTER DELETE ON "StyleSection" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$StyleSection$4$cdel1"();
CREATE OR REPLACE FUNCTION "__qv_ri$StyleSection$5$cdel1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN DELETE FROM "StylePoint" WHERE "StyleSectionId" = OLD."Id"; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$StyleSection$5$cdel1" AFTER DELETE ON "StyleSection" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$StyleSection$5$cdel1"();
CREATE OR REPLACE FUNCTION "__qv_ri$StyleSection$6$cdel1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN DELETE FROM "StylePolygon" WHERE "StyleSectionId" = OLD."Id"; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$StyleSection$6$cdel1" AFTER DELETE ON "StyleSection" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$StyleSection$6$cdel1"();

-- Task
CREATE TABLE "Task" ("__rowid" BIGSERIAL PRIMARY KEY, "Id" INTEGER, "CreateDate" DATE DEFAULT CURRENT_DATE, "DueDate" DATE, "CloseDate" DATE, "TaskType" INTEGER DEFAULT 0 NOT NULL, "Title" VARCHAR(200) COLLATE "C" NOT NULL, "Details" TEXT COLLATE "C", "Priority" SMALLINT DEFAULT 2 NOT NULL, "Status" SMALLINT DEFAULT 0 NOT NULL, "RecurDefId" BIGINT, "RecurInstance" BIGINT, "CreatorId" VARCHAR(38) COLLATE "C", "PropertyId" BIGINT, "SubjectId" BIGINT, "Lat" DOUBLE PRECISION, "Lon" DOUBLE PRECISION, "MapProjectLayerId" VARCHAR(1000) COLLATE "C", "Rank" INTEGER);
CREATE SEQUENCE "Task$seq$Id" OWNED BY "Task"."Id";
CREATE TRIGGER "Task$ai$Id" BEFORE INSERT ON "Task" FOR EACH ROW EXECUTE FUNCTION __qv_autoinc('Id', '"Task$seq$Id"');
CREATE UNIQUE INDEX "Task$idxId" ON "Task" ("Id" ASC NULLS FIRST) NULLS NOT DISTINCT;
CREATE UNIQUE INDEX "Task$idxRecur" ON "Task" ("RecurDefId" ASC NULLS FIRST, "RecurInstance" ASC NULLS FIRST);
CREATE INDEX "Task$idxTaskTypeSubjectId" ON "Task" ("TaskType" ASC NULLS FIRST, "SubjectId" ASC NULLS FIRST, "__rowid" ASC NULLS FIRST);
CREATE OR REPLACE FUNCTION "__qv_ri$Task$1$reqi1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF NOT (NEW."RecurDefId" IS NULL) THEN IF NOT EXISTS (SELECT 1 FROM "TaskRecurDef" t WHERE t."Id" = NEW."RecurDefId") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the Task row has no matching row in TaskRecurDef'; END IF; END IF; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$Task$1$reqi1" AFTER INSERT ON "Task" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$Task$1$reqi1"();
CREATE OR REPLACE FUNCTION "__qv_ri$Task$1$requ2"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF NOT (NEW."RecurDefId" IS NULL) AND (OLD."RecurDefId" IS DISTINCT FROM NEW."RecurDefId") THEN IF NOT EXISTS (SELECT 1 FROM "TaskRecurDef" t WHERE t."Id" = NEW."RecurDefId") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the Task row has no matching row in TaskRecurDef'; END IF; END IF; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$Task$1$requ2" AFTER UPDATE OF "RecurDefId" ON "Task" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$Task$1$requ2"();
CREATE OR REPLACE FUNCTION "__qv_ri$Task$2$reqi1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF NOT (NEW."PropertyId" IS NULL) THEN IF NOT EXISTS (SELECT 1 FROM "Property" t WHERE t."PropertyID" = NEW."PropertyId") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the Task row has no matching row in Property'; END IF; END IF; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$Task$2$reqi1" AFTER INSERT ON "Task" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$Task$2$reqi1"();
CREATE OR REPLACE FUNCTION "__qv_ri$Task$2$requ2"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF NOT (NEW."PropertyId" IS NULL) AND (OLD."PropertyId" IS DISTINCT FROM NEW."PropertyId") THEN IF NOT EXISTS (SELECT 1 FROM "Property" t WHERE t."PropertyID" = NEW."PropertyId") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the Task row has no matching row in Property'; END IF; END IF; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$Task$2$requ2" AFTER UPDATE OF "PropertyId" ON "Task" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$Task$2$requ2"();
CREATE OR REPLACE FUNCTION "__qv_ri$Task$3$cdel1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN DELETE FROM "TaskNote" WHERE "TaskId" = OLD."Id"; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$Task$3$cdel1" AFTER DELETE ON "Task" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$Task$3$cdel1"();
CREATE OR REPLACE FUNCTION "__qv_ri$Task$4$cdel1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF NOT (OLD."Id" IS NULL) THEN DELETE FROM "TaskAssignee" WHERE "TaskId" = OLD."Id"; END IF; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$Task$4$cdel1" AFTER DELETE ON "Task" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$Task$4$cdel1"();
CREATE OR REPLACE FUNCTION "__qv_ri$Task$5$cdel1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN DELETE FROM "TaskFile" WHERE "TaskId" = OLD."Id"; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$Task$5$cdel1" AFTER DELETE ON "Task" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$Task$5$cdel1"();
CREATE OR REPLACE FUNCTION "__qv_ri$Task$6$cdel1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN DELETE FROM "TaskMachineryDetails" WHERE "TaskId" = OLD."Id"; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$Task$6$cdel1" AFTER DELETE ON "Task" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$Task$6$cdel1"();

-- TaskRecurDef
CREATE TABLE "TaskRecurDef" ("__rowid" BIGSERIAL PRIMARY KEY, "Id" INTEGER, "BaseDate" DATE NOT NULL, "RecurType" SMALLINT, "RecurRule" TEXT COLLATE "C" NOT NULL, "ExceptionDates" TEXT COLLATE "C", "TemplateTaskId" BIGINT, "CloseDate" DATE);
CREATE SEQUENCE "TaskRecurDef$seq$Id" OWNED BY "TaskRecurDef"."Id";
CREATE TRIGGER "TaskRecurDef$ai$Id" BEFORE INSERT ON "TaskRecurDef" FOR EACH ROW EXECUTE FUNCTION __qv_autoinc('Id', '"TaskRecurDef$seq$Id"');
CREATE UNIQUE INDEX "TaskRecurDef$idxId" ON "TaskRecurDef" ("Id" ASC NULLS FIRST) NULLS NOT DISTINCT;
CREATE OR REPLACE FUNCTION "__qv_ri$TaskRecurDef$1$bdel1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF EXISTS (SELECT 1 FROM "Task" t WHERE t."RecurDefId" = OLD."Id") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the TaskRecurDef row cannot be deleted while rows of Task match it'; END IF; RETURN OLD; END $f$;
CREATE TRIGGER "__qv_ri$TaskRecurDef$1$bdel1" BEFORE DELETE ON "TaskRecurDef" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$TaskRecurDef$1$bdel1"();
CREATE OR REPLACE FUNCTION "__qv_ri$TaskRecurDef$2$reqi1"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF NOT (NEW."TemplateTaskId" IS NULL) THEN IF NOT EXISTS (SELECT 1 FROM "Task" t WHERE t."Id" = NEW."TemplateTaskId") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the TaskRecurDef row has no matching row in Task'; END IF; END IF; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$TaskRecurDef$2$reqi1" AFTER INSERT ON "TaskRecurDef" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$TaskRecurDef$2$reqi1"();
CREATE OR REPLACE FUNCTION "__qv_ri$TaskRecurDef$2$requ2"() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF NOT (NEW."TemplateTaskId" IS NULL) AND (OLD."TemplateTaskId" IS DISTINCT FROM NEW."TemplateTaskId") THEN IF NOT EXISTS (SELECT 1 FROM "Task" t WHERE t."Id" = NEW."TemplateTaskId") THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = 'Referential integrity violation: the TaskRecurDef row has no matching row in Task'; END IF; END IF; RETURN NULL; END $f$;
CREATE TRIGGER "__qv_ri$TaskRecurDef$2$requ2" AFTER UPDATE OF "TemplateTaskId" ON "TaskRecurDef" FOR EACH ROW EXECUTE FUNCTION "__qv_ri$TaskRecurDef$2$requ2"();

-- Budget Sheets
CREATE TABLE "Budget Sheets" ("__rowid" BIGSERIAL PRIMARY KEY, "Sheet ID" INTEGER DEFAULT 1, "Sheet Name" VARCHAR(50) COLLATE "C", "SheetType" INTEGER DEFAULT 1, "SheetOrder" INTEGER DEFAULT 1, "Version" INTEGER DEFAULT 1, "GSTCalc" BOOLEAN DEFAULT TRUE, "LinkTotal" BOOLEAN DEFAULT TRUE, "GrossEntry" BOOLEAN DEFAULT TRUE, "Ent ID" INTEGER DEFAULT 0);
CREATE INDEX "Budget Sheets$Key1" ON "Budget Sheets" ("Sheet ID" ASC NULLS FIRST, (lower("Sheet Name" COLLATE "und-x-icu") COLLATE "C") ASC NULLS FIRST, "__rowid" ASC NULLS FIRST);
CREATE INDEX "Budget Sheets$Key2" ON "Budget Sheets" ((lower("Sheet Name" COLLATE "und-x-icu") COLLATE "C") ASC NULLS FIRST, "__rowid" ASC NULLS FIRST);
CREATE INDEX "Budget Sheets$Key3" ON "Budget Sheets" ("SheetOrder" ASC NULLS FIRST, "__rowid" ASC NULLS FIRST);
CREATE UNIQUE INDEX "Budget Sheets$Key4" ON "Budget Sheets" ("Sheet ID" ASC NULLS FIRST) NULLS NOT DISTINCT;

-- ProduceSalesContract
CREATE TABLE "ProduceSalesContract" ("__rowid" BIGSERIAL PRIMARY KEY, "Id" INTEGER, "StorageId" BIGINT, "ContractType" INTEGER, "BuyerLocation" VARCHAR(500) COLLATE "C", "ContractNumber" VARCHAR(50) COLLATE "C", "FulfillmentDate" DATE, "ContractQuantity" DOUBLE PRECISION, "QuantityUnitId" BIGINT, "PricePerUnit" DOUBLE PRECISION, "InactiveDate" DATE);
CREATE SEQUENCE "ProduceSalesContract$seq$Id" OWNED BY "ProduceSalesContract"."Id";
CREATE TRIGGER "ProduceSalesContract$ai$Id" BEFORE INSERT ON "ProduceSalesContract" FOR EACH ROW EXECUTE FUNCTION __qv_autoinc('Id', '"ProduceSalesContract$seq$Id"');

-- notes
CREATE TABLE "notes" ("__rowid" BIGSERIAL PRIMARY KEY, "Notes ID" INTEGER, "Notes Num" INTEGER, "Note" VARCHAR(50) COLLATE "C", "Notes Type" INTEGER);
CREATE UNIQUE INDEX "notes$Key1" ON "notes" ("Notes Type" ASC NULLS FIRST, "Notes ID" ASC NULLS FIRST, "Notes Num" ASC NULLS FIRST) NULLS NOT DISTINCT;
CREATE UNIQUE INDEX "notes$Key2" ON "notes" ("Notes ID" ASC NULLS FIRST, "Notes Num" ASC NULLS FIRST) NULLS NOT DISTINCT;
CREATE UNIQUE INDEX "notes$Key3" ON "notes" ("Notes Type" ASC NULLS FIRST, "Note" ASC NULLS FIRST, "Notes ID" ASC NULLS FIRST) NULLS NOT DISTINCT;

-- AnimalLocation (view)
CREATE OR REPLACE VIEW "AnimalLocation" AS SELECT l."AnimalId", l."PaddockId", l."HeadCount" FROM (SELECT c."AnimalID" AS "AnimalId", c."PaddockID" AS "PaddockId", SUM(CASE WHEN c."ChangeType" IN (3, 4, 7, 8) THEN c."HeadCount" WHEN c."ChangeType" IN (1, 5) THEN -c."HeadCount" ELSE 0 END) AS "HeadCount" FROM "AnimalLocationChange" c GROUP BY c."AnimalID", c."PaddockID") l WHERE l."HeadCount" <> 0;
