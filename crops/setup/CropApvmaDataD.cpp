/*
 * Reads and writes the register products, their constituent links and the constituents in three
 * tables of the dataset the factory gives. The factory is asked again in each method, so no
 * connection is held between calls. Methods that write do so inside one TDbTransaction and commit
 * as their last step, so a failure on the way never reaches the commit. SaveProduct stores only
 * the links to constituents; their names and groups go in through SaveConstituents, and
 * GetStoredConstituents tells which are there already. RemoveUnused clears what replaced or
 * deleted products leave behind.
 */
#include "crops/setup/CropApvmaDataD.h"

#include "core/app/Qv.Service.Apvma.h"
#include "database/access/MvNexusDB.h"
#include "platform/db/DbTransaction.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

TCropApvmaData::TCropApvmaData(TMainDatabaseFactory aDatabase)
    : fDatabase(std::move(aDatabase))
{}

// Works with two queries, the product row first and then its links. A code without a product row
// gives null, and the links are then not read.
std::unique_ptr<TApvmaProduct> TCropApvmaData::GetProduct(const QString& aProductCode)
{
    TMvDataBase& db = *fDatabase();
    QSqlQuery product =
        db.Execute(QStringLiteral("SELECT \"PCode\", \"Name\", \"ProductType\", \"Manufacturer\", "
                                  "\"PoisonSchedule\" FROM \"ApvmaProduct\" WHERE \"PCode\" = ?"),
                   {aProductCode});
    if (!product.next())
        return nullptr;
    auto result = std::make_unique<TApvmaProduct>();
    result->ProductCode = product.value(0).toString();
    result->Name = product.value(1).toString();
    result->ProductType = product.value(2).toString();
    result->Manufacturer = product.value(3).toString();
    result->PoisonSchedule = product.value(4).toString();
    // The left join keeps a link whose constituent has no row of its own; its name and group then
    // come back as empty strings while code, amount and units are still filled. Ordering by code
    // makes the list's order independent of the order the links were inserted in.
    QSqlQuery constituents = db.Execute(
        QStringLiteral("SELECT PC.\"Ccode\", C.\"Name\", C.\"ChemGroup\", PC.\"IsActive\", "
                       "PC.\"Amount\", PC.\"Units\" FROM \"ApvmaProdCon\" PC "
                       "LEFT JOIN \"ApvmaConstituent\" C ON C.\"Ccode\" = PC.\"Ccode\" "
                       "WHERE PC.\"Pcode\" = ? ORDER BY PC.\"Ccode\""),
        {aProductCode});
    while (constituents.next()) {
        auto constituent = std::make_unique<TApvmaProductConstituent>();
        constituent->ProductCode = result->ProductCode;
        constituent->ConstituentCode = constituents.value(0).toString();
        constituent->Name = constituents.value(1).toString();
        constituent->ChemicalGroup = constituents.value(2).toString();
        constituent->IsActive = constituents.value(3).toBool();
        constituent->Amount = constituents.value(4).toDouble();
        constituent->Units = constituents.value(5).toString();
        result->ProductConstituents()->push_back(std::move(constituent));
    }
    return result;
}

// Replaces by deleting and inserting again, so a constituent dropped from the product loses its
// link as well. Saving the same product twice leaves the same rows as saving it once.
void TCropApvmaData::SaveProduct(const TApvmaProduct& aProduct)
{
    TMvDataBase& db = *fDatabase();
    TDbTransaction transaction(db);
    db.Execute(QStringLiteral("DELETE FROM \"ApvmaProdCon\" WHERE \"Pcode\" = ?"),
               {aProduct.ProductCode});
    db.Execute(QStringLiteral("DELETE FROM \"ApvmaProduct\" WHERE \"PCode\" = ?"),
               {aProduct.ProductCode});
    // Manufacturer comes before ProductType here, the other way round than in GetProduct's select.
    // The values are bound by position, so a change to the column list must be made to the value
    // list too.
    db.Execute(
        QStringLiteral("INSERT INTO \"ApvmaProduct\" (\"PCode\", \"Name\", \"Manufacturer\", "
                       "\"ProductType\", \"PoisonSchedule\") VALUES (?, ?, ?, ?, ?)"),
        {aProduct.ProductCode, aProduct.Name, aProduct.Manufacturer, aProduct.ProductType,
         aProduct.PoisonSchedule});
    // A product without a constituent list is stored without links, and null entries in a list are
    // passed over. Each link takes its code from the product being saved, not from the ProductCode
    // held in the constituent.
    if (const TApvmaProductConstituentList* constituents = aProduct.ProductConstituents()) {
        for (const auto& c : *constituents) {
            if (!c)
                continue;
            db.Execute(
                QStringLiteral("INSERT INTO \"ApvmaProdCon\" (\"Pcode\", \"Ccode\", "
                               "\"IsActive\", \"Amount\", \"Units\") VALUES (?, ?, ?, ?, ?)"),
                {aProduct.ProductCode, c->ConstituentCode, c->IsActive, c->Amount, c->Units});
        }
    }
    transaction.Commit();
}

// The constituents stay, since links of other products may name them; RemoveUnused takes away
// those that no link names any more. A code that is not stored deletes nothing and is no error.
void TCropApvmaData::DeleteProduct(const QString& aProductCode)
{
    TMvDataBase& db = *fDatabase();
    TDbTransaction transaction(db);
    db.Execute(QStringLiteral("DELETE FROM \"ApvmaProdCon\" WHERE \"Pcode\" = ?"), {aProductCode});
    db.Execute(QStringLiteral("DELETE FROM \"ApvmaProduct\" WHERE \"PCode\" = ?"), {aProductCode});
    transaction.Commit();
}

// Gives the part of the product's constituents that already has rows, as a list that may be empty
// but is never null. A code that occurs twice in the product adds two placeholders but still
// returns its row once.
std::unique_ptr<TApvmaConstituentList>
TCropApvmaData::GetStoredConstituents(const TApvmaProduct& aProduct)
{
    auto stored = TApvmaConstituent::CreateNewList();
    const TApvmaProductConstituentList* constituents = aProduct.ProductConstituents();
    if (!constituents || constituents->empty())
        return stored;
    // Marks and codes grow together, one of each per constituent, so the placeholders match the
    // bound values: three constituents give IN (?, ?, ?).
    QStringList marks;
    QVariantList codes;
    for (const auto& c : *constituents) {
        if (!c)
            continue;
        marks << QStringLiteral("?");
        codes << c->ConstituentCode;
    }
    // Reached with no codes when the list holds only null entries; the query would otherwise be
    // built with an empty IN list.
    if (codes.isEmpty())
        return stored;
    QSqlQuery query = fDatabase()->Execute(
        QStringLiteral("SELECT \"Ccode\", \"Name\", \"ChemGroup\" FROM \"ApvmaConstituent\" "
                       "WHERE \"Ccode\" IN (%1)")
            .arg(marks.join(QStringLiteral(", "))),
        codes);
    while (query.next())
        stored->Add(
            {query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    return stored;
}

// Inserts only: nothing here looks for or replaces a stored row of the same code. The whole list
// goes in as one transaction.
void TCropApvmaData::SaveConstituents(const TApvmaConstituentList& aConstituents)
{
    TMvDataBase& db = *fDatabase();
    TDbTransaction transaction(db);
    for (const TApvmaConstituent& c : aConstituents)
        db.Execute(QStringLiteral("INSERT INTO \"ApvmaConstituent\" (\"Ccode\", \"Name\", "
                                  "\"ChemGroup\") VALUES (?, ?, ?)"),
                   {c.ConstituentCode, c.Name, c.ChemicalGroup});
    transaction.Commit();
}

// When several crop products name the code, the one with the lowest ProductID is given. An empty
// string stands for no linked product.
QString TCropApvmaData::GetLinkedProductName(const QString& aApvmaProductCode)
{
    QSqlQuery query = fDatabase()->Execute(
        QStringLiteral("SELECT \"ProductName\" FROM \"Product\" WHERE \"ApvmaProductCode\" = ? "
                       "ORDER BY \"ProductID\""),
        {aApvmaProductCode});
    return query.next() ? query.value(0).toString() : QString();
}

// The order of the two deletes matters. Links without a product go first, so a constituent named
// only by such links has none left when the second delete looks and goes in the same run. The
// other way round it would stay until the next run.
void TCropApvmaData::RemoveUnused()
{
    TMvDataBase& db = *fDatabase();
    TDbTransaction transaction(db);
    db.Execute(
        QStringLiteral("DELETE FROM \"ApvmaProdCon\" WHERE NOT EXISTS (SELECT 1 FROM "
                       "\"ApvmaProduct\" P WHERE P.\"PCode\" = \"ApvmaProdCon\".\"Pcode\")"));
    db.Execute(QStringLiteral("DELETE FROM \"ApvmaConstituent\" WHERE NOT EXISTS (SELECT 1 FROM "
                              "\"ApvmaProdCon\" PC WHERE PC.\"Ccode\" = "
                              "\"ApvmaConstituent\".\"Ccode\")"));
    transaction.Commit();
}

std::shared_ptr<IApvmaService> CreateCropApvmaService(TMainDatabaseFactory aDatabase)
{
    return std::make_shared<TApvmaService>(std::make_shared<TCropApvmaData>(std::move(aDatabase)));
}

TApvmaUnitsService CreateCropApvmaUnitsService(TMainDatabaseFactory aDatabase)
{
    // The function owns the factory, so the service can be used after this call has returned, and
    // it asks for the database at each look-up. An unknown abbreviation gives no value rather than
    // 0, and among units sharing an abbreviation the lowest id is taken.
    return TApvmaUnitsService([database = std::move(aDatabase)](const QString& aAbbreviation) {
        QSqlQuery query = database()->Execute(
            QStringLiteral("SELECT \"Measurement Units ID\" FROM \"MeasUnit\" WHERE \"Abbrev\" = ? "
                           "ORDER BY \"Measurement Units ID\""),
            {aAbbreviation});
        return query.next() ? std::optional<int32_t>(query.value(0).toInt()) : std::nullopt;
    });
}
