/*
 * Pins how settings files are read and written: which line a key finds, which text encoding is
 * kept, and that a save leaves untouched lines as they were, byte for byte. It also covers the
 * text form of colours and the rules for joining extents.
 */
#include "platform/gis/GisConfig.h"
#include "platform/gis/GisTypes.h"
#include "platform/os/AnsiCodePage.h"
#include "testing/QvTest.h"

#include <gtest/gtest.h>

TEST(GisConfig, AnIniFileIsWrittenBackInItsOrderWithEveryUnknownLine)
{
    const QString path = QvTest::TempPath("a.shp.ini");
    const QByteArray text = "; made by hand\r\n[TatukGIS Layer]\r\nZeta=1\r\nAlpha = two\r\n"
                            "no equals sign\r\n\r\n[Other]\r\nKey=a=b\r\n";
    QvTest::WriteFile(path, text);
    std::unique_ptr<TGIS_Config> config = TGIS_Config::Open(path);
    EXPECT_NE(dynamic_cast<TGIS_ConfigIni*>(config.get()), nullptr);
    // Section and key are found whatever their case. The space before the equals sign is not part
    // of the key, but the one after it stays in the value.
    EXPECT_EQ(config->ReadString("tatukgis layer", "alpha"), " two");
    EXPECT_EQ(config->ReadString("Other", "Key"), "a=b");
    config->Save();
    EXPECT_EQ(QvTest::ReadFile(path), text);

    // A changed key keeps its line, while a new section goes to the end of the file.
    config->WriteString("Other", "Key", "c");
    config->WriteString("New", "X", "1");
    config->Save();
    EXPECT_EQ(QvTest::ReadFile(path),
              "; made by hand\r\n[TatukGIS Layer]\r\nZeta=1\r\nAlpha = two\r\nno equals sign\r\n"
              "\r\n[Other]\r\nKey=c\r\n[New]\r\nX=1\r\n");
}

TEST(GisConfig, AKeyIsTheWholeNameBeforeTheFirstEqualsSign)
{
    TGIS_IniSection section;
    section.Lines = {"Section1.Query=QVSYMBOL='a'",
                     "  section1.area.color  = RED",
                     "Label=x=y",
                     "; Section1.Brush=no",
                     "Section10.Query=b",
                     "=empty",
                     "no equals"};
    // Line is the expected index in section.Lines, or -1 for no match. Blanks at the start of a
    // line are skipped, but blanks in the key asked for are not: " Label" finds nothing.
    const struct
    {
        const char* Key;
        int Line;
    } cases[] = {{"Section1.Query", 0},
                 {"SECTION1.QUERY", 0},
                 {"Section1.Area.Color", 1},
                 {"Section1", -1},
                 {"Section1.Q", -1},
                 {"Label", 2},
                 {"Label=x", -1},
                 {"Section1.Brush", -1},
                 {"Section10.Query", 4},
                 {"", 5},
                 {" Label", -1},
                 {"no equals", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(section.IndexOfKey(QString::fromLatin1(c.Key)), c.Line) << c.Key;
}

TEST(GisConfig, AFileInTheAnsiCodePageStaysInIt)
{
    const QString path = QvTest::TempPath("old.ttkgp");
    // The byte E9 followed by a line break is not valid UTF-8, so the file can only be read
    // through the ANSI code page, and must be saved in it again.
    QvTest::WriteFile(path, "[TatukGIS]\r\nOwner=Caf\xE9\r\n");
    std::unique_ptr<TGIS_Config> config = TGIS_Config::Open(path);
    EXPECT_EQ(config->ReadString("TatukGIS", "Owner"), QString::fromUtf8("Café"));
    config->Save();
    EXPECT_EQ(QvTest::ReadFile(path), "[TatukGIS]\r\nOwner=Caf\xE9\r\n");
}

TEST(GisConfig, ColourTexts)
{
    struct TCase
    {
        const char* Text;
        QRgb Argb;
        const char* Written;
    };
    // The four numbers are alpha, red, green and blue, so 255:0:128:64 is 0xFF008040. The
    // hexadecimal form is accepted but written back as numbers.
    const TCase cases[] = {
        {"BLUE", 0xFF0000FF, "BLUE"},
        {"red", 0xFFFF0000, "RED"},
        {"255:0:128:64", 0xFF008040, "255:0:128:64"},
        {"$80102030", 0x80102030, "128:16:32:48"},
    };
    for (const TCase& c : cases) {
        QColor color;
        ASSERT_TRUE(GisColorFromText(c.Text, color)) << c.Text;
        EXPECT_EQ(color.rgba(), c.Argb) << c.Text;
        EXPECT_EQ(GisColorToText(color), c.Written) << c.Text;
    }
    // A text that cannot be read must leave the colour passed in alone, so it starts as one that
    // none of the texts name.
    QColor kept(Qt::green);
    for (const char* bad : {"", "1:2:3", "256:0:0:0", "teal-ish", "$zz"})
        EXPECT_FALSE(GisColorFromText(bad, kept)) << bad;
    EXPECT_EQ(kept, QColor(Qt::green));
}

TEST(GisConfig, EmptyAndWholeWorldExtents)
{
    EXPECT_TRUE(GisIsEmptyExtent(GisNoWorld()));
    // With its minimum above its maximum, the empty extent adds nothing when joined to another.
    EXPECT_GT(GisNoWorld().XMin, GisNoWorld().XMax);
    EXPECT_FALSE(GisIsEmptyExtent(GisWholeWorld()));
    EXPECT_EQ(GisWholeWorld().XMax, 8.5e307);
    EXPECT_EQ(GisMaxExtent(GisNoWorld(), {1, 2, 3, 4}), (TGIS_Extent{1, 2, 3, 4}));
    // Takes the lower of each minimum and the higher of each maximum: YMin is -1 from the second,
    // YMax is 1 from the first.
    EXPECT_EQ(GisMaxExtent({0, 0, 1, 1}, {2, -1, 3, 0.5}), (TGIS_Extent{0, -1, 3, 1}));
}
