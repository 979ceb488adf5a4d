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
