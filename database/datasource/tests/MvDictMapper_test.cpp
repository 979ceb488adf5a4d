#include "database/datasource/MvDictMapper.h"

#include "core/base/MvDateTime.h"

#include <QChar>
#include <QDate>
#include <gtest/gtest.h>

namespace {

class TUnitValue : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Id READ Id CONSTANT)
    Q_PROPERTY(QString Abbrev READ Abbrev CONSTANT)
    Q_PROPERTY(double Factor READ Factor CONSTANT)
    Q_PROPERTY(bool Common READ Common CONSTANT)
    Q_PROPERTY(qint64 Big READ Big CONSTANT)
    Q_PROPERTY(QDate Since READ Since CONSTANT)
    Q_PROPERTY(TKind Kind READ Kind CONSTANT)
    Q_PROPERTY(TKinds Kinds READ Kinds CONSTANT)
    Q_PROPERTY(QChar Letter READ Letter CONSTANT)
    Q_PROPERTY(QStringList Names READ Names CONSTANT)
    Q_PROPERTY(QObject* Owner READ Owner CONSTANT)

public:
    enum TKind { kNone, kWeight, kVolume };
    Q_ENUM(TKind)
    Q_DECLARE_FLAGS(TKinds, TKind)
    Q_FLAG(TKinds)

    int Id() const { return 4; }
    QString Abbrev() const { return QStringLiteral("t"); }
    double Factor() const { return 1000; }
    bool Common() const { return true; }
    qint64 Big() const { return 5000000000; }
    QDate Since() const { return QDate(2024, 7, 1); }
    TKind Kind() const { return kVolume; }
    TKinds Kinds() const { return TKinds(kWeight); }
    QChar Letter() const { return QLatin1Char('t'); }
    QStringList Names() const { return {QStringLiteral("tonne")}; }
    QObject* Owner() const { return nullptr; }
};

TEST(DictMapper, PropertiesOfTheKindsThatCarryAValue)
{
    TUnitValue unit;
    TMvDictMapper mapper;
    const TMvValueDict dict = mapper.PropertiesToDict(unit, {QStringLiteral("objectName")});
    EXPECT_EQ(dict.value("Id").toInt(), 4);
    EXPECT_EQ(dict.value("Abbrev").toString(), "t");
    EXPECT_EQ(dict.value("Factor").toDouble(), 1000);
    EXPECT_EQ(dict.value("Common").metaType().id(), QMetaType::Bool);
    EXPECT_EQ(dict.value("Big").toLongLong(), 5000000000);
    EXPECT_EQ(dict.value("Since").toDouble(), TDateTime::EncodeDate(2024, 7, 1).Value());
    EXPECT_EQ(dict.value("Kind").toInt(), 2);
    for (const char* left : {"Kinds", "Letter", "Names", "Owner", "objectName"})
        EXPECT_FALSE(dict.contains(QLatin1String(left))) << left;

    const TMvValueDict ignored =
        mapper.PropertiesToDict(unit, {QStringLiteral("Factor"), QStringLiteral("abbrev")});
    EXPECT_FALSE(ignored.contains("Factor"));
    EXPECT_TRUE(ignored.contains("Abbrev")) << "ignore names match exactly";
    EXPECT_TRUE(ignored.contains("objectName"));
}

} // namespace

#include "MvDictMapper_test.moc"
