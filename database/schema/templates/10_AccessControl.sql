-- The access control of a new dataset: the family's module, the administrator's role and user,
-- and a configuration without security, so that a new dataset opens straight away.

INSERT INTO "QvModule" ("ModuleID", "ModuleName", "Rank") VALUES (1, 'Quorvel', 1);

INSERT INTO "Role" ("RoleID", "RoleName", "RoleDescription", "IsEnabled", "IsTemplate", "Rank", "Flags")
VALUES (1, 'Administrator', 'Full access to every part of the dataset', 1, 0, 1, 0);

INSERT INTO "User" ("UserID", "UserName", "GivenName", "Surname", "Password", "IsEnabled", "IsSysDefdUser",
                    "MustChangePassword")
VALUES (1, 'Admin', 'Administrator', '', '{DefaultAdminPasswordHash}', 1, 1, 0);

INSERT INTO "UserRole" ("UserID", "RoleID") VALUES (1, 1);

INSERT INTO "UACConfig" ("PropName", "PropValue") VALUES ('SecurityLevel', 'None');
INSERT INTO "UACConfig" ("PropName", "PropValue") VALUES ('ConfigOnStartup', 'DoNotConfig');

-- The access items that the program asks for by number (type 0 a task, 1 a list of data values),
-- in one set of the module, each allowed to the administrator's role.

INSERT INTO "AccessItemSet" ("SetID", "SetName", "ModuleID", "Rank") VALUES (1, 'General', 1, 1);

INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (1, 'User Management & Security', 0, 1, 1);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (21, 'Card File', 0, 1, 2);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (23, 'Account Options', 0, 1, 3);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (56, 'Exclusive Dataset Access', 0, 1, 4);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (65, 'Note Tags', 1, 1, 5);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (70, 'Allowed Properties', 1, 1, 6);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (73, 'Bank Feeds', 0, 1, 7);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (78, 'Payroll', 0, 1, 8);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (91, 'Manage RoVoveruvevuve', 0, 1, 9);
-- The cloud file library: viewing it, then what may be done with its files and tags.
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (82, 'File Library', 0, 1, 10);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (83, 'File Library - Upload Files', 0, 1, 11);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (84, 'File Library - Edit Files', 0, 1, 12);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (85, 'File Library - Delete Files', 0, 1, 13);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (86, 'File Library - Manage Tags', 0, 1, 14);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (87, 'File Library - Link Transactions', 0, 1, 15);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (88, 'File Library - Share Files', 0, 1, 16);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (89, 'File Library - Process Files', 0, 1, 17);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (90, 'File Library - Settings', 0, 1, 18);
-- The set-up forms of the livestock and crop records, and the produce and fleece deliveries:
-- without them every set-up form opens read-only.
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (5, 'Livestock Setup', 0, 1, 38);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (10, 'Cropping Setup', 0, 1, 39);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (19, 'Produce Deliveries', 0, 1, 40);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (20, 'Fleece Deliveries', 0, 1, 41);

-- The items that the older versions' permission grants and the restricted role templates name.
-- The program asks for none of them, so they are granted to no role here; an upgraded dataset
-- gets its grants from the upgrade.
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (2, 'Access Item 2', 0, 1, 19);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (7, 'Access Item 7', 0, 1, 20);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (15, 'Access Item 15', 0, 1, 21);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (17, 'Access Item 17', 0, 1, 22);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (18, 'Access Item 18', 0, 1, 23);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (50, 'Access Item 50', 0, 1, 24);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (64, 'Access Item 64', 0, 1, 25);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (66, 'Access Item 66', 0, 1, 26);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (67, 'Access Item 67', 0, 120, 27);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (68, 'Access Item 68', 0, 120, 28);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (69, 'Access Item 69', 0, 1, 29);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (71, 'Access Item 71', 0, 120, 30);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (72, 'Access Item 72', 0, 1, 31);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (74, 'Access Item 74', 0, 1, 32);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (75, 'Access Item 75', 0, 1, 33);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (76, 'Access Item 76', 0, 1, 34);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (77, 'Access Item 77', 0, 1, 35);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (80, 'Access Item 80', 0, 1, 36);
INSERT INTO "AccessItem" ("AccessItemID", "AccessItemName", "AccessItemType", "RelevantAccessTypes", "Rank")
VALUES (81, 'Access Item 81', 0, 1, 37);

INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 1);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 21);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 23);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 56);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 65);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 70);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 73);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 78);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 91);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 82);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 83);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 84);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 85);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 86);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 87);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 88);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 89);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 90);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 5);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 10);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 19);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 20);

INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 2);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 7);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 15);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 17);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 18);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 50);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 64);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 66);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 67);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 68);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 69);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 71);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 72);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 74);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 75);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 76);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 77);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 80);
INSERT INTO "AccessItemSetLink" ("SetID", "AccessItemID") VALUES (1, 81);

INSERT INTO "Permission" ("RoleID", "AccessItemID", "AccessTypes") VALUES (1, 1, 1);
INSERT INTO "Permission" ("RoleID", "AccessItemID", "AccessTypes") VALUES (1, 21, 1);
INSERT INTO "Permission" ("RoleID", "AccessItemID", "AccessTypes") VALUES (1, 23, 1);
INSERT INTO "Permission" ("RoleID", "AccessItemID", "AccessTypes") VALUES (1, 56, 1);
INSERT INTO "Permission" ("RoleID", "AccessItemID", "AccessTypes") VALUES (1, 65, 1);
INSERT INTO "Permission" ("RoleID", "AccessItemID", "AccessTypes") VALUES (1, 70, 1);
INSERT INTO "Permission" ("RoleID", "AccessItemID", "AccessTypes") VALUES (1, 73, 1);
INSERT INTO "Permission" ("RoleID", "AccessItemID", "AccessTypes") VALUES (1, 78, 1);
INSERT INTO "Permission" ("RoleID", "AccessItemID", "AccessTypes") VALUES (1, 91, 1);
INSERT INTO "Permission" ("RoleID", "AccessItemID", "AccessTypes") VALUES (1, 82, 1);
INSERT INTO "Permission" ("RoleID", "AccessItemID", "AccessTypes") VALUES (1, 83, 1);
INSERT INTO "Permission" ("RoleID", "AccessItemID", "AccessTypes") VALUES (1, 84, 1);
INSERT INTO "Permission" ("RoleID", "AccessItemID", "AccessTypes") VALUES (1, 85, 1);
INSERT INTO "Permission" ("RoleID", "AccessItemID", "AccessTypes") VALUES (1, 86, 1);
INSERT INTO "Permission" ("RoleID", "AccessItemID", "AccessTypes") VALUES (1, 87, 1);
INSERT INTO "Permission" ("RoleID", "AccessItemID", "AccessTypes") VALUES (1, 88, 1);
INSERT INTO "Permission" ("RoleID", "AccessItemID", "AccessTypes") VALUES (1, 89, 1);
INSERT INTO "Permission" ("RoleID", "AccessItemID", "AccessTypes") VALUES (1, 90, 1);
INSERT INTO "Permission" ("RoleID", "AccessItemID", "AccessTypes") VALUES (1, 5, 1);
INSERT INTO "Permission" ("RoleID", "AccessItemID", "AccessTypes") VALUES (1, 10, 1);
INSERT INTO "Permission" ("RoleID", "AccessItemID", "AccessTypes") VALUES (1, 19, 1);
INSERT INTO "Permission" ("RoleID", "AccessItemID", "AccessTypes") VALUES (1, 20, 1);
