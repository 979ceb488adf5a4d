// Generated table definitions; edit with care: the order of fields, indices, key fields and
// references is the stored layout of every dataset.

#include "database/schema/dictionary/QvDictionaryTables.h"

TnxDataDictionaryPtr nxcgAppOptions()
{
    TnxDictionaryBuilder b(QStringLiteral("AppOptions"));
    b.Field(QStringLiteral("Name"), TDbFieldType::ftShortString, 255, 0, true);
    b.Field(QStringLiteral("Value"), TDbFieldType::ftWideString, 1000, 0, true);
    b.Field(QStringLiteral("UserId"), TDbFieldType::ftWord32, 2, 0, false);
    b.Index(QStringLiteral("idx_Name_UserId"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Name"))
        .Key(QStringLiteral("UserId"));
    b.Index(QStringLiteral("idx_UserId"), TDbIndexDups::idAll).Key(QStringLiteral("UserId"));
    b.Reference(QStringLiteral("User"), QStringLiteral("idxUserID"))
        .Source(QStringLiteral("UserId"), true)
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgArchiveHistory()
{
    TnxDictionaryBuilder b(QStringLiteral("ArchiveHistory"));
    b.Field(QStringLiteral("ArchiveHistoryID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("ArchiveDate"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("OperationID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Success"), TDbFieldType::ftBoolean, 0, 0, false);
    b.Field(QStringLiteral("ArchiveFolder"), TDbFieldType::ftShortString, 254, 0, false);
    b.Field(QStringLiteral("OriginalFolder"), TDbFieldType::ftShortString, 254, 0, false);
    b.Field(QStringLiteral("BackupFile"), TDbFieldType::ftShortString, 254, 0, false);
    b.Field(QStringLiteral("Log"), TDbFieldType::ftBlob, 0, 0, false);
    b.Index(QStringLiteral("idxArchiveHistoryID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("ArchiveHistoryID"));
    b.Index(QStringLiteral("idxArchiveDate"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ArchiveDate"));
    b.Index(QStringLiteral("idxOperationArchiveFolderDate"), TDbIndexDups::idAll)
        .Key(QStringLiteral("OperationID"))
        .Key(QStringLiteral("ArchiveFolder"))
        .Key(QStringLiteral("ArchiveDate"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgAStat()
{
    TnxDictionaryBuilder b(QStringLiteral("AStat"));
    b.Field(QStringLiteral("ActivityStatusID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("ActivityStatus"), TDbFieldType::ftShortString, 15, 0, false);
    b.Index(QStringLiteral("Primary"), TDbIndexDups::idAll).Key(QStringLiteral("ActivityStatusID"));
    b.Index(QStringLiteral("Status"), TDbIndexDups::idAll)
        .Key(QStringLiteral("ActivityStatus"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgComments()
{
    TnxDictionaryBuilder b(QStringLiteral("Comments"));
    b.Field(QStringLiteral("EventID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("AnimalID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("Comments"), TDbFieldType::ftBlobMemo, 0, 0, false);
    b.Field(QStringLiteral("TotalActivityCost"), TDbFieldType::ftDouble, 0, 0, false)
        .Default(QVariant(0));
    b.Index(QStringLiteral("Key_Comments_Eventid"), TDbIndexDups::idAll,
            QStringLiteral("Order by EventID"))
        .Key(QStringLiteral("EventID"));
    b.Index(QStringLiteral("Key_Comments_AnimalID"), TDbIndexDups::idAll,
            QStringLiteral("Order by AnimalID"))
        .Key(QStringLiteral("AnimalID"));
    b.Index(QStringLiteral("PK_Comments_EventID_AnimalID"), TDbIndexDups::idNone,
            QStringLiteral("Primary key"))
        .Key(QStringLiteral("EventID"))
        .Key(QStringLiteral("AnimalID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgCompany()
{
    TnxDictionaryBuilder b(QStringLiteral("Company"));
    b.Field(QStringLiteral("CompanyID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Name1"), TDbFieldType::ftShortString, 40, 0, true);
    b.Field(QStringLiteral("Name2"), TDbFieldType::ftShortString, 40, 0, false);
    b.Field(QStringLiteral("Active"), TDbFieldType::ftBoolean, 0, 0, false).Default(QVariant(true));
    b.Index(QStringLiteral("idxCompanyID"), TDbIndexDups::idNone).Key(QStringLiteral("CompanyID"));
    b.Index(QStringLiteral("idxCompanyFullName"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Name1"))
        .Key(QStringLiteral("Name2"));
    b.Index(QStringLiteral("idxCompanyID_Active"), TDbIndexDups::idAll)
        .Key(QStringLiteral("CompanyID"))
        .Key(QStringLiteral("Active"));
    b.DefaultIndex(QStringLiteral("idxCompanyID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgCompanyContact()
{
    TnxDictionaryBuilder b(QStringLiteral("CompanyContact"));
    b.Field(QStringLiteral("CompanyContactID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("CompanyID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("TypeID"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("Address"), TDbFieldType::ftShortString, 100, 0, false);
    b.Field(QStringLiteral("Phone"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("Mobile"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("Fax"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("Email"), TDbFieldType::ftShortString, 40, 0, false);
    b.Field(QStringLiteral("WebURL"), TDbFieldType::ftShortString, 40, 0, false);
    b.Index(QStringLiteral("idxCompanyContactID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("CompanyContactID"));
    b.Index(QStringLiteral("idxCompanyID"), TDbIndexDups::idNone).Key(QStringLiteral("CompanyID"));
    b.DefaultIndex(QStringLiteral("idxCompanyContactID"));
    b.Reference(QStringLiteral("Company"), QStringLiteral("idxCompanyID"))
        .Source(QStringLiteral("CompanyID"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgCompanyFinancials()
{
    TnxDictionaryBuilder b(QStringLiteral("CompanyFinancials"));
    b.Field(QStringLiteral("CompanyFinancialsID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("CompanyID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("CurrencyFormatID"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("ACN"), TDbFieldType::ftShortString, 15, 0, false);
    b.Field(QStringLiteral("TAX"), TDbFieldType::ftShortString, 15, 0, false);
    b.Field(QStringLiteral("BusinessPeriod"), TDbFieldType::ftByte, 3, 0, false);
    b.Field(QStringLiteral("CountryCode"), TDbFieldType::ftWord16, 3, 0, false);
    b.Field(QStringLiteral("CountryLocale"), TDbFieldType::ftWideString, 85, 0, false);
    b.Index(QStringLiteral("idxCompanyFinancialsID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("CompanyFinancialsID"));
    b.Index(QStringLiteral("idxCompanyID"), TDbIndexDups::idNone).Key(QStringLiteral("CompanyID"));
    b.DefaultIndex(QStringLiteral("idxCompanyFinancialsID"));
    b.Reference(QStringLiteral("Company"), QStringLiteral("idxCompanyID"))
        .Source(QStringLiteral("CompanyID"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgCurrencyFormats()
{
    TnxDictionaryBuilder b(QStringLiteral("CurrencyFormats"));
    b.Field(QStringLiteral("CurrencyFormatID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("CurrencyString"), TDbFieldType::ftWideString, 10, 0, false);
    b.Field(QStringLiteral("CurrencyFormat"), TDbFieldType::ftByte, 3, 0, false);
    b.Field(QStringLiteral("CurrencyDecimals"), TDbFieldType::ftByte, 3, 0, false);
    b.Field(QStringLiteral("ThousandSeparator"), TDbFieldType::ftWideChar, 1, 0, false);
    b.Field(QStringLiteral("DecimalSeparator"), TDbFieldType::ftWideChar, 1, 0, false);
    b.Field(QStringLiteral("NegCurrFormat"), TDbFieldType::ftByte, 1, 0, false);
    b.Index(QStringLiteral("idxCurrencyFormatID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("CurrencyFormatID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgDashboardGadgetOptions()
{
    TnxDictionaryBuilder b(QStringLiteral("DashboardGadgetOptions"));
    b.Field(QStringLiteral("DashboardGadgetOptionID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("DashboardGadgetID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("Option"), TDbFieldType::ftWideString, 64, 0, true);
    b.Field(QStringLiteral("Value"), TDbFieldType::ftWideString, 64, 0, true);
    b.Field(QStringLiteral("ValueType"), TDbFieldType::ftWideString, 16, 0, true);
    b.Index(QStringLiteral("DashboardGadgetID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("DashboardGadgetID"));
    b.Reference(QStringLiteral("DashboardGadgets"), QStringLiteral("DashboardGadgetID"))
        .Source(QStringLiteral("DashboardGadgetID"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgDashboardGadgets()
{
    TnxDictionaryBuilder b(QStringLiteral("DashboardGadgets"));
    b.Field(QStringLiteral("DashboardID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("DashboardGadgetID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftWideString, 64, 0, true);
    b.Field(QStringLiteral("ColumnIndex"), TDbFieldType::ftInt8, 3, 0, false);
    b.Field(QStringLiteral("PositionIndex"), TDbFieldType::ftInt8, 3, 0, false);
    b.Field(QStringLiteral("Width"), TDbFieldType::ftInt8, 3, 0, false);
    b.Field(QStringLiteral("Height"), TDbFieldType::ftInt8, 3, 0, false);
    b.Index(QStringLiteral("DashboardGadgetID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("DashboardGadgetID"));
    b.Index(QStringLiteral("DashboardID"), TDbIndexDups::idAll).Key(QStringLiteral("DashboardID"));
    b.Reference(QStringLiteral("DashboardGadgetOptions"), QStringLiteral("DashboardGadgetID"))
        .Source(QStringLiteral("DashboardGadgetID"))
        .Action(TDbReferenceAction::raCascadeDelete)
        .Action(TDbReferenceAction::raCascadeModify);
    b.Reference(QStringLiteral("Dashboards"), QStringLiteral("DashboardID"))
        .Source(QStringLiteral("DashboardID"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgDashboards()
{
    TnxDictionaryBuilder b(QStringLiteral("Dashboards"));
    b.Field(QStringLiteral("DashboardID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftWideString, 127, 0, true);
    b.Field(QStringLiteral("OwnerID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("Shared"), TDbFieldType::ftBoolean, 0, 0, true).Default(QVariant(false));
    b.Index(QStringLiteral("DashboardID"), TDbIndexDups::idNone).Key(QStringLiteral("DashboardID"));
    b.Index(QStringLiteral("OwnerID"), TDbIndexDups::idAll).Key(QStringLiteral("OwnerID"));
    b.Index(QStringLiteral("Name"), TDbIndexDups::idNone).Key(QStringLiteral("Name"));
    b.DefaultIndex(QStringLiteral("DashboardID"));
    b.Reference(QStringLiteral("User"), QStringLiteral("idxUserID"))
        .Source(QStringLiteral("OwnerID"))
        .Action(TDbReferenceAction::raTargetRequired);
    b.Reference(QStringLiteral("DashboardGadgets"), QStringLiteral("DashboardID"))
        .Source(QStringLiteral("DashboardID"))
        .Action(TDbReferenceAction::raCascadeDelete)
        .Action(TDbReferenceAction::raCascadeModify);
    b.Reference(QStringLiteral("DashboardsDefault"), QStringLiteral("DashboardID"))
        .Source(QStringLiteral("DashboardID"))
        .Action(TDbReferenceAction::raCascadeDelete)
        .Action(TDbReferenceAction::raCascadeModify);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgDashboardsDefault()
{
    TnxDictionaryBuilder b(QStringLiteral("DashboardsDefault"));
    b.Field(QStringLiteral("DashboardID"), TDbFieldType::ftWord32, 10, 0, true,
            QStringLiteral("DashboardID of the default dashboard."));
    b.Index(QStringLiteral("DashboardID"), TDbIndexDups::idNone).Key(QStringLiteral("DashboardID"));
    b.RemoveSequentialAccessIndex();
    b.DefaultIndex(QStringLiteral("DashboardID"));
    b.Reference(QStringLiteral("Dashboards"), QStringLiteral("DashboardID"))
        .Source(QStringLiteral("DashboardID"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgDataset()
{
    TnxDictionaryBuilder b(QStringLiteral("Dataset"));
    b.Field(QStringLiteral("CreateVersion"), TDbFieldType::ftShortString, 9, 0, false);
    b.Field(QStringLiteral("PrimaryCompanyID"), TDbFieldType::ftWord32, 5, 0, true);
    b.Field(QStringLiteral("ArchiveDate"), TDbFieldType::ftDate, 0, 0, false);
    b.Field(QStringLiteral("GUID"), TDbFieldType::ftGuid, 0, 0, true).DefaultNewGuid(true);
    b.Reference(QStringLiteral("Company"), QStringLiteral("idxCompanyID"))
        .Source(QStringLiteral("PrimaryCompanyID"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgDatasetFlags()
{
    TnxDictionaryBuilder b(QStringLiteral("DatasetFlags"));
    b.Field(QStringLiteral("Key"), TDbFieldType::ftNullString, 100, 0, true);
    b.Field(QStringLiteral("Value"), TDbFieldType::ftNullString, 100, 0, false);
    b.Field(QStringLiteral("Timestamp"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Index(QStringLiteral("IdxKey"), TDbIndexDups::idNone).Key(QStringLiteral("Key"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgDevices()
{
    TnxDictionaryBuilder b(QStringLiteral("Devices"));
    b.Field(QStringLiteral("DeviceID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Status"), TDbFieldType::ftByte, 3, 0, false).Default(QVariant(0));
    b.Field(QStringLiteral("Tag"), TDbFieldType::ftShortString, 30, 0, false);
    b.Field(QStringLiteral("NLISID"), TDbFieldType::ftShortString, 16, 0, false);
    b.Field(QStringLiteral("RFID"), TDbFieldType::ftShortString, 26, 0, false);
    b.Index(QStringLiteral("PK_Devices_DeviceID"), TDbIndexDups::idNone,
            QStringLiteral("Primary Key - referenced in other tables"))
        .Key(QStringLiteral("DeviceID"));
    b.Index(QStringLiteral("Key_Devices_Status"), TDbIndexDups::idAll,
            QStringLiteral("Sort by Status"))
        .Key(QStringLiteral("Status"));
    b.Index(QStringLiteral("Key_Devices_NLISID"), TDbIndexDups::idAll,
            QStringLiteral("NLISID is unique"))
        .Key(QStringLiteral("NLISID"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("Key_Devices_Tag"), TDbIndexDups::idAll)
        .Key(QStringLiteral("Tag"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("Key_Devices_RFID"), TDbIndexDups::idAll,
            QStringLiteral("RFID is unique"))
        .Key(QStringLiteral("RFID"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("Key_Devices_NLISID_RFID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("NLISID"), TnxKeyFieldKind::kfText, true)
        .Key(QStringLiteral("RFID"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("Key_Search"), TDbIndexDups::idAll)
        .Key(QStringLiteral("DeviceID"))
        .Key(QStringLiteral("NLISID"), TnxKeyFieldKind::kfText, true)
        .Key(QStringLiteral("RFID"), TnxKeyFieldKind::kfText, true)
        .Key(QStringLiteral("Tag"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgEmailAuth()
{
    TnxDictionaryBuilder b(QStringLiteral("EmailAuth"));
    b.Field(QStringLiteral("ID"), TDbFieldType::ftInt32, 10, 0, true);
    b.Field(QStringLiteral("Token"), TDbFieldType::ftNullString, 2048, 0, false);
    b.Field(QStringLiteral("AuthEmailAddress"), TDbFieldType::ftShortString, 254, 0, false);
    b.Index(QStringLiteral("keyID"), TDbIndexDups::idNone).Key(QStringLiteral("ID"));
    b.DefaultIndex(QStringLiteral("keyID"));
    b.Reference(QStringLiteral("EmailConfig"), QStringLiteral("idxID"))
        .Source(QStringLiteral("ID"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgEmailConfig()
{
    TnxDictionaryBuilder b(QStringLiteral("EmailConfig"));
    b.Field(QStringLiteral("ID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("UserID"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("EmailMethod"), TDbFieldType::ftWord16, 5, 0, false);
    b.Field(QStringLiteral("AccountName"), TDbFieldType::ftShortString, 50, 0, false);
    b.Field(QStringLiteral("AccountType"), TDbFieldType::ftWord16, 5, 0, false);
    b.Field(QStringLiteral("EmailAddress"), TDbFieldType::ftShortString, 254, 0, false);
    b.Field(QStringLiteral("ReplyAddress"), TDbFieldType::ftShortString, 254, 0, false);
    b.Field(QStringLiteral("Username"), TDbFieldType::ftShortString, 254, 0, false);
    b.Field(QStringLiteral("Password"), TDbFieldType::ftNullString, 1024, 0, false);
    b.Field(QStringLiteral("IncomingHost"), TDbFieldType::ftShortString, 254, 0, false);
    b.Field(QStringLiteral("OutgoingHost"), TDbFieldType::ftShortString, 254, 0, false);
    b.Field(QStringLiteral("Port"), TDbFieldType::ftWord16, 5, 0, false);
    b.Field(QStringLiteral("SSLMethod"), TDbFieldType::ftWord16, 5, 0, false);
    b.Field(QStringLiteral("SSLMode"), TDbFieldType::ftWord16, 5, 0, false);
    b.Field(QStringLiteral("AuthType"), TDbFieldType::ftInt16, 5, 0, false).Default(QVariant(1));
    b.Field(QStringLiteral("UseTLS"), TDbFieldType::ftInt16, 5, 0, false).Default(QVariant(3));
    b.Index(QStringLiteral("idxID"), TDbIndexDups::idNone).Key(QStringLiteral("ID"));
    b.Index(QStringLiteral("idxUserIDEmailMethod"), TDbIndexDups::idNone)
        .Key(QStringLiteral("UserID"))
        .Key(QStringLiteral("EmailMethod"));
    b.Reference(QStringLiteral("EmailAuth"), QStringLiteral("keyID"))
        .Source(QStringLiteral("ID"))
        .Action(TDbReferenceAction::raCascadeDelete);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgEmailSent()
{
    TnxDictionaryBuilder b(QStringLiteral("EmailSent"));
    b.BlockSize(65536);
    b.VariableRecords();
    b.Field(QStringLiteral("LogID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("UserID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("Module"), TDbFieldType::ftWord16, 5, 0, true);
    b.Field(QStringLiteral("UTCDateSent"), TDbFieldType::ftDateTime, 0, 0, true);
    b.Field(QStringLiteral("FromName"), TDbFieldType::ftNullString, 255, 0, false);
    b.Field(QStringLiteral("FromAddr"), TDbFieldType::ftNullString, 255, 0, false);
    b.Field(QStringLiteral("ReplyAddr"), TDbFieldType::ftNullString, 255, 0, false);
    b.Field(QStringLiteral("ToAddress"), TDbFieldType::ftNullString, 4096, 0, false);
    b.Field(QStringLiteral("CcAddress"), TDbFieldType::ftNullString, 4096, 0, false);
    b.Field(QStringLiteral("BccAddress"), TDbFieldType::ftNullString, 4096, 0, false);
    b.Field(QStringLiteral("Subject"), TDbFieldType::ftNullString, 255, 0, false);
    b.Field(QStringLiteral("Body"), TDbFieldType::ftNullString, 8192, 0, false);
    b.Index(QStringLiteral("idxDate"), TDbIndexDups::idAll).Key(QStringLiteral("UTCDateSent"));
    b.Index(QStringLiteral("idxDateUserID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("UTCDateSent"))
        .Key(QStringLiteral("UserID"));
    b.Index(QStringLiteral("idxUserIDDate"), TDbIndexDups::idAll)
        .Key(QStringLiteral("UserID"))
        .Key(QStringLiteral("UTCDateSent"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgEmailSentAttach()
{
    TnxDictionaryBuilder b(QStringLiteral("EmailSentAttach"));
    b.VariableRecords();
    b.Field(QStringLiteral("AttachID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("LogID"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("FileName"), TDbFieldType::ftNullString, 255, 0, false);
    b.Field(QStringLiteral("File"), TDbFieldType::ftBlob, 0, 0, false);
    b.Index(QStringLiteral("idxLogIDAttachID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("LogID"))
        .Key(QStringLiteral("AttachID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgLog_Quorvel()
{
    TnxDictionaryBuilder b(QStringLiteral("Log_Quorvel"));
    b.VariableRecords();
    b.Field(QStringLiteral("EventDateTime"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("DataIdentifier"), TDbFieldType::ftShortString, 60, 0, false);
    b.Field(QStringLiteral("Username"), TDbFieldType::ftShortString, 40, 0, false);
    b.Field(QStringLiteral("Event"), TDbFieldType::ftShortString, 255, 0, false);
    b.Index(QStringLiteral("keyEventDateTime"), TDbIndexDups::idAll)
        .Key(QStringLiteral("EventDateTime"));
    b.Index(QStringLiteral("keyDataIdentifier"), TDbIndexDups::idAll)
        .Key(QStringLiteral("DataIdentifier"));
    b.Index(QStringLiteral("keyUsername"), TDbIndexDups::idAll).Key(QStringLiteral("Username"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgObjectID()
{
    TnxDictionaryBuilder b(QStringLiteral("ObjectID"));
    b.Field(QStringLiteral("ObjectID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("ObjectName"), TDbFieldType::ftShortString, 255, 0, true);
    b.Field(QStringLiteral("ObjectType"), TDbFieldType::ftInt32, 10, 0, true);
    b.Index(QStringLiteral("IdxTypeObjectName"), TDbIndexDups::idNone)
        .Key(QStringLiteral("ObjectType"))
        .Key(QStringLiteral("ObjectName"));
    b.Index(QStringLiteral("IdxID"), TDbIndexDups::idNone).Key(QStringLiteral("ObjectID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgPNoteDataText()
{
    TnxDictionaryBuilder b(QStringLiteral("PNoteDataText"));
    b.Field(QStringLiteral("NoteDataTextID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("NoteID"), TDbFieldType::ftWord32, 5, 0, true);
    b.Field(QStringLiteral("Data"), TDbFieldType::ftBlobWideMemo, 0, 0, false);
    b.Index(QStringLiteral("idxNoteDataTextID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("NoteDataTextID"));
    b.Index(QStringLiteral("idxNoteID"), TDbIndexDups::idNone).Key(QStringLiteral("NoteID"));
    b.DefaultIndex(QStringLiteral("idxNoteID"));
    b.Reference(QStringLiteral("PNotes"), QStringLiteral("idxNodeID"))
        .Source(QStringLiteral("NoteID"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgPNotes()
{
    TnxDictionaryBuilder b(QStringLiteral("PNotes"));
    b.Field(QStringLiteral("NoteID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Title"), TDbFieldType::ftWideString, 32, 0, true);
    b.Field(QStringLiteral("UserIDCreate"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("UserIDModify"), TDbFieldType::ftWord32, 10, 0, false);
    b.Field(QStringLiteral("Created"), TDbFieldType::ftDateTime, 0, 0, false)
        .DefaultCurrentDateTime();
    b.Field(QStringLiteral("LastUpdated"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Index(QStringLiteral("idxNodeID"), TDbIndexDups::idNone).Key(QStringLiteral("NoteID"));
    b.Index(QStringLiteral("idxUserIDCreate"), TDbIndexDups::idAll)
        .Key(QStringLiteral("UserIDCreate"));
    b.Index(QStringLiteral("idxUserIDModify"), TDbIndexDups::idAll)
        .Key(QStringLiteral("UserIDModify"));
    b.DefaultIndex(QStringLiteral("idxUserIDCreate"));
    b.Reference(QStringLiteral("PNoteDataText"), QStringLiteral("idxNoteID"))
        .Source(QStringLiteral("NoteID"))
        .Action(TDbReferenceAction::raCascadeDelete)
        .Action(TDbReferenceAction::raCascadeModify);
    b.Reference(QStringLiteral("PNotesTagsLink"), QStringLiteral("idxNoteID"))
        .Source(QStringLiteral("NoteID"))
        .Action(TDbReferenceAction::raCascadeDelete)
        .Action(TDbReferenceAction::raCascadeModify);
    b.Reference(QStringLiteral("User"), QStringLiteral("idxUserID"))
        .Source(QStringLiteral("UserIDCreate"))
        .Action(TDbReferenceAction::raTargetRequired);
    b.Reference(QStringLiteral("User"), QStringLiteral("idxUserID"))
        .Source(QStringLiteral("UserIDModify"))
        .Action(TDbReferenceAction::raTargetRequired, true);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgPNotesTagsLink()
{
    TnxDictionaryBuilder b(QStringLiteral("PNotesTagsLink"));
    b.Field(QStringLiteral("NoteID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Field(QStringLiteral("NoteTagID"), TDbFieldType::ftWord32, 10, 0, true);
    b.Index(QStringLiteral("idxNoteID"), TDbIndexDups::idAll).Key(QStringLiteral("NoteID"));
    b.Index(QStringLiteral("idxNoteTagID"), TDbIndexDups::idAll).Key(QStringLiteral("NoteTagID"));
    b.Index(QStringLiteral("$SQL$UNIQUE$INDEX#0"), TDbIndexDups::idNull)
        .Key(QStringLiteral("NoteID"))
        .Key(QStringLiteral("NoteTagID"))
        .KeyConstraint(QStringLiteral("ccPNotesLinksUnique"));
    b.DefaultIndex(QStringLiteral("idxNoteTagID"));
    // Removing a tag from a note leaves the note; the note removes its links itself.
    b.Reference(QStringLiteral("PNotes"), QStringLiteral("idxNodeID"))
        .Source(QStringLiteral("NoteID"))
        .Action(TDbReferenceAction::raTargetRequired);
    b.Reference(QStringLiteral("PNoteTags"), QStringLiteral("idxNoteTagID"))
        .Source(QStringLiteral("NoteTagID"))
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgPNoteTags()
{
    TnxDictionaryBuilder b(QStringLiteral("PNoteTags"));
    b.Field(QStringLiteral("NoteTagID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftWideString, 32, 0, true);
    b.Field(QStringLiteral("Module"), TDbFieldType::ftInt16, 5, 0, true);
    b.Index(QStringLiteral("idxNoteTagID"), TDbIndexDups::idNone).Key(QStringLiteral("NoteTagID"));
    b.Reference(QStringLiteral("PNotesTagsLink"), QStringLiteral("idxNoteTagID"))
        .Source(QStringLiteral("NoteTagID"))
        .Action(TDbReferenceAction::raCascadeModify)
        .Action(TDbReferenceAction::raCascadeDelete);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgQvStart()
{
    TnxDictionaryBuilder b(QStringLiteral("QvStart"));
    b.Field(QStringLiteral("Section"), TDbFieldType::ftShortString, 100, 0, true);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftShortString, 30, 0, true);
    b.Field(QStringLiteral("Value"), TDbFieldType::ftShortString, 255, 0, false);
    b.Field(QStringLiteral("UserID"), TDbFieldType::ftWord32, 10, 0, false);
    b.Index(QStringLiteral("PK_SectionName"), TDbIndexDups::idNone)
        .Key(QStringLiteral("Section"), TnxKeyFieldKind::kfBasicText, true)
        .Key(QStringLiteral("Name"), TnxKeyFieldKind::kfBasicText, true)
        .Key(QStringLiteral("UserID"));
    b.Index(QStringLiteral("idxUserID"), TDbIndexDups::idAll).Key(QStringLiteral("UserID"));
    b.Reference(QStringLiteral("User"), QStringLiteral("idxUserID"))
        .Source(QStringLiteral("UserID"), true)
        .Action(TDbReferenceAction::raTargetRequired);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgREUField()
{
    TnxDictionaryBuilder b(QStringLiteral("REUField"));
    b.Field(QStringLiteral("TableName"), TDbFieldType::ftShortString, 60, 0, false);
    b.Field(QStringLiteral("FieldName"), TDbFieldType::ftShortString, 60, 0, false);
    b.Field(QStringLiteral("FieldAlias"), TDbFieldType::ftShortString, 60, 0, false);
    b.Field(QStringLiteral("Selectable"), TDbFieldType::ftShortString, 1, 0, false);
    b.Field(QStringLiteral("Searchable"), TDbFieldType::ftShortString, 1, 0, false);
    b.Field(QStringLiteral("Sortable"), TDbFieldType::ftShortString, 1, 0, false);
    b.Field(QStringLiteral("DataType"), TDbFieldType::ftShortString, 60, 0, false);
    b.Field(QStringLiteral("AutoSearch"), TDbFieldType::ftShortString, 1, 0, false);
    b.Field(QStringLiteral("Mandatory"), TDbFieldType::ftShortString, 1, 0, false);
    b.Index(QStringLiteral("idxPK"), TDbIndexDups::idAll)
        .Key(QStringLiteral("TableName"), TnxKeyFieldKind::kfText, true)
        .Key(QStringLiteral("FieldName"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgREUFolder()
{
    TnxDictionaryBuilder b(QStringLiteral("REUFolder"));
    b.Field(QStringLiteral("FolderId"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftShortString, 60, 0, false);
    b.Field(QStringLiteral("ParentId"), TDbFieldType::ftInt32, 10, 0, false);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgREUItem()
{
    TnxDictionaryBuilder b(QStringLiteral("REUItem"));
    b.Field(QStringLiteral("ItemId"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("FolderId"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Name"), TDbFieldType::ftShortString, 60, 0, false);
    b.Field(QStringLiteral("Size"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("ItemType"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("Modified"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Deleted"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Field(QStringLiteral("Template"), TDbFieldType::ftBlob, 0, 0, false);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgREUJoin()
{
    TnxDictionaryBuilder b(QStringLiteral("REUJoin"));
    b.Field(QStringLiteral("TableName1"), TDbFieldType::ftShortString, 60, 0, false);
    b.Field(QStringLiteral("TableName2"), TDbFieldType::ftShortString, 60, 0, false);
    b.Field(QStringLiteral("JoinType"), TDbFieldType::ftShortString, 60, 0, false);
    b.Field(QStringLiteral("FieldNames1"), TDbFieldType::ftShortString, 255, 0, false);
    b.Field(QStringLiteral("FieldNames2"), TDbFieldType::ftShortString, 255, 0, false);
    b.Field(QStringLiteral("Operators"), TDbFieldType::ftShortString, 60, 0, false);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgREUTable()
{
    TnxDictionaryBuilder b(QStringLiteral("REUTable"));
    b.Field(QStringLiteral("TableName"), TDbFieldType::ftShortString, 60, 0, false);
    b.Field(QStringLiteral("TableAlias"), TDbFieldType::ftShortString, 60, 0, false);
    b.Index(QStringLiteral("idxPK"), TDbIndexDups::idAll)
        .Key(QStringLiteral("TableName"), TnxKeyFieldKind::kfText, true);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgSemaphore()
{
    TnxDictionaryBuilder b(QStringLiteral("Semaphore"));
    b.Field(QStringLiteral("SemID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("SemType"), TDbFieldType::ftWord16, 5, 0, true);
    b.Field(QStringLiteral("SemStr"), TDbFieldType::ftShortString, 255, 0, false);
    b.Field(QStringLiteral("SemAcctID"), TDbFieldType::ftInt32, 5, 0, false);
    b.Field(QStringLiteral("SemSubacctID"), TDbFieldType::ftInt32, 5, 0, false);
    b.Field(QStringLiteral("SemSlot"), TDbFieldType::ftWord16, 5, 0, true);
    b.Field(QStringLiteral("SemGroupId"), TDbFieldType::ftWord16, 5, 0, false);
    b.Field(QStringLiteral("SemInstanceId"), TDbFieldType::ftGuid, 0, 0, false);
    b.Index(QStringLiteral("idxSemID"), TDbIndexDups::idNone, QStringLiteral("Semaphore by ID"))
        .Key(QStringLiteral("SemID"));
    b.Index(QStringLiteral("idxSemTypeStrAcctSlotGroupInstance"), TDbIndexDups::idNone,
            QStringLiteral("Semaphore by Definition"))
        .Key(QStringLiteral("SemType"))
        .Key(QStringLiteral("SemStr"), TnxKeyFieldKind::kfBasicText, true)
        .Key(QStringLiteral("SemAcctID"))
        .Key(QStringLiteral("SemSubacctID"))
        .Key(QStringLiteral("SemSlot"))
        .Key(QStringLiteral("SemGroupId"))
        .Key(QStringLiteral("SemInstanceId"));
    b.Index(QStringLiteral("idxSemType"), TDbIndexDups::idAll, QStringLiteral("Semaphores by Type"))
        .Key(QStringLiteral("SemType"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgSemaphoreUser()
{
    TnxDictionaryBuilder b(QStringLiteral("SemaphoreUser"));
    b.Field(QStringLiteral("SemID"), TDbFieldType::ftWord32, 5, 0, true);
    b.Field(QStringLiteral("UserID"), TDbFieldType::ftWord32, 5, 0, false);
    b.Field(QStringLiteral("SemStartTime"), TDbFieldType::ftDateTime, 0, 0, false);
    b.Index(QStringLiteral("idxSemID"), TDbIndexDups::idNone,
            QStringLiteral("Sempahore User by ID"))
        .Key(QStringLiteral("SemID"));
    b.Index(QStringLiteral("idxUserID"), TDbIndexDups::idNull,
            QStringLiteral("Semaphore User by User"))
        .Key(QStringLiteral("SemID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgSystem()
{
    TnxDictionaryBuilder b(QStringLiteral("System"));
    b.Field(QStringLiteral("Val"), TDbFieldType::ftShortString, 1, 0, false);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgTmpDevices()
{
    TnxDictionaryBuilder b(QStringLiteral("TmpDevices"));
    b.Field(QStringLiteral("AnimalID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("DeviceID"), TDbFieldType::ftInt32, 10, 0, false);
    b.Field(QStringLiteral("MgtTag"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("NLISID"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("RFID"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("MgtTagStr"), TDbFieldType::ftShortString, 20, 0, false);
    b.Field(QStringLiteral("MgtTagNum"), TDbFieldType::ftInt32, 10, 0, false);
    b.Index(QStringLiteral("idxDeviceID"), TDbIndexDups::idAll).Key(QStringLiteral("DeviceID"));
    b.Index(QStringLiteral("idxNLISID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("NLISID"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("idxMgtTag"), TDbIndexDups::idAll)
        .Key(QStringLiteral("MgtTagStr"), TnxKeyFieldKind::kfText, true)
        .Key(QStringLiteral("MgtTagNum"));
    b.Index(QStringLiteral("idxRFID"), TDbIndexDups::idAll)
        .Key(QStringLiteral("RFID"), TnxKeyFieldKind::kfText, true);
    b.Index(QStringLiteral("idxNLISID_Desc"), TDbIndexDups::idAll)
        .Key(QStringLiteral("NLISID"), TnxKeyFieldKind::kfText, true, true);
    b.Index(QStringLiteral("idxRFID_Desc"), TDbIndexDups::idAll)
        .Key(QStringLiteral("RFID"), TnxKeyFieldKind::kfText, true, true);
    b.Index(QStringLiteral("idxMgtTag_Desc"), TDbIndexDups::idAll)
        .Key(QStringLiteral("MgtTagStr"), TnxKeyFieldKind::kfText, true, true)
        .Key(QStringLiteral("MgtTagNum"), TnxKeyFieldKind::kfPlain, false, true);
    b.Index(QStringLiteral("idxAnimalID"), TDbIndexDups::idAll).Key(QStringLiteral("AnimalID"));
    return b.Finish();
}

TnxDataDictionaryPtr nxcgWarehouse()
{
    TnxDictionaryBuilder b(QStringLiteral("Warehouse"));
    b.Field(QStringLiteral("OwnerID"), TDbFieldType::ftWideString, 16, 0, false);
    b.Field(QStringLiteral("BookID"), TDbFieldType::ftWideString, 16, 0, false);
    return b.Finish();
}

TnxDataDictionaryPtr nxcgWebServiceLicenses()
{
    TnxDictionaryBuilder b(QStringLiteral("WebServiceLicenses"));
    b.Field(QStringLiteral("WebServiceLicenseID"), TDbFieldType::ftAutoInc, 10, 0, false);
    b.Field(QStringLiteral("LicenseURL"), TDbFieldType::ftBlobWideMemo, 0, 0, false);
    b.Index(QStringLiteral("keyServiceLicenseID"), TDbIndexDups::idNone)
        .Key(QStringLiteral("WebServiceLicenseID"));
    return b.Finish();
}
