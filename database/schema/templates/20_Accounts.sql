-- The standard physical movement types: numbers 1 to 16 for commodity accounts (account type 10),
-- 17 to 32 for livestock accounts (account type 12).

INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (1, 'A', 'Produced', 10, 1, 1);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (2, 'I', 'Transfer In', 10, 1, 1);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (3, 'P', 'Purchase', 10, 1, 1);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (4, '1', '', 10, 0, 1);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (5, '2', '', 10, 0, 1);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (6, '3', '', 10, 0, 1);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (7, '4', '', 10, 0, 1);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (8, 'L', 'Loss/Wastage', 10, 1, 0);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (9, 'O', 'Transfer Out', 10, 1, 0);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (10, 'S', 'Sale', 10, 1, 0);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (11, '5', '', 10, 0, 0);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (12, 'U', 'Used/Fed Out', 10, 1, 0);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (13, '6', '', 10, 0, 0);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (14, '7', '', 10, 0, 0);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (15, '8', '', 10, 0, 0);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (16, 'V', 'Valuation', 10, 1, 0);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (17, 'A', 'Natural Increase', 12, 1, 1);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (18, 'I', 'Transfer In', 12, 1, 1);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (19, 'P', 'Purchase', 12, 1, 1);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (20, '1', '', 12, 0, 1);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (21, '2', '', 12, 0, 1);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (22, '3', '', 12, 0, 1);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (23, '4', '', 12, 0, 1);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (24, 'L', 'Death/Loss', 12, 1, 0);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (25, 'O', 'Transfer Out', 12, 1, 0);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (26, 'S', 'Sale', 12, 1, 0);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (27, '5', '', 12, 0, 0);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (28, 'U', 'Rations Used', 12, 0, 0);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (29, '6', '', 12, 0, 0);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (30, '7', '', 12, 0, 0);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (31, '8', '', 12, 0, 0);
INSERT INTO "MoveType" ("Movement Type ID", "Movement Type Code", "Description", "Account Type", "Reserved", "Inward")
VALUES (32, 'V', 'Valuation', 12, 1, 0);

-- The measurement types that the program looks up by number.

INSERT INTO "MeasType" ("Measurement Type ID", "Description", "RelatedTypes") VALUES (1, 'Area', 0);
INSERT INTO "MeasType" ("Measurement Type ID", "Description", "RelatedTypes") VALUES (3, 'Flow', 0);
INSERT INTO "MeasType" ("Measurement Type ID", "Description", "RelatedTypes") VALUES (5, 'Length', 0);
INSERT INTO "MeasType" ("Measurement Type ID", "Description", "RelatedTypes") VALUES (10, 'Volume', 0);
INSERT INTO "MeasType" ("Measurement Type ID", "Description", "RelatedTypes") VALUES (11, 'Weight', 0);
INSERT INTO "MeasType" ("Measurement Type ID", "Description", "RelatedTypes") VALUES (12, 'Count', 0);
INSERT INTO "MeasType" ("Measurement Type ID", "Description", "RelatedTypes") VALUES (13, 'Time', 0);
INSERT INTO "MeasType" ("Measurement Type ID", "Description", "RelatedTypes") VALUES (15, 'Energy', 0);

-- The thirty category groups: 1 to 26 for the user to name, and the four special groups.

INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (1, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (2, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (3, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (4, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (5, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (6, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (7, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (8, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (9, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (10, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (11, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (12, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (13, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (14, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (15, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (16, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (17, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (18, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (19, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (20, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (21, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (22, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (23, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (24, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (25, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (26, '');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (28, 'Non Operating');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (29, 'Capital & Development');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (30, 'Equity');
INSERT INTO "CategGrp" ("Category Group", "Group Name") VALUES (31, 'Fund Transfers');

-- The enterprise type that the data upgrade moves the enterprises of the older hay type
-- "20.10" to; the upgrade looks for it in the enterprise types it copies from here.
INSERT INTO "EnterpriType" ("Season_Type", "TableType", "AccountType", "Parent_ID", "ID", "Comment", "Description")
VALUES (0, 0, 0, '20.10', '20.10.10', 'Unallocated Hay', '');
