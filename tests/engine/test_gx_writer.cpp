// The ".gx" printer file: header fields from the request, thumbnails, and statistics equal to
// the preview reader's own estimate of the file; failures leave the old output in place.

#include "EngineTestUtil.h"
#include "engine/GxWriter.h"
#include "engine/ZkConverter.h"
#include "geometry/GcodeParser.h"
#include "geometry/GxHeader.h"
#include "scene/interface/ManagerFactory.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Feeds small G-code files through the converter and reads the results back as raw bytes. One
// helper turns standard strings into Qt's, the other parses the leading bytes of an output into a
// header. The largest test closes a loop: the header's offsets locate the thumbnail and the
// G-code, the model manager estimates the print, and the in-place statistics must restore the same
// numbers after they were zeroed. The remaining tests cover the header alone, plain copies, and
// inputs that must not replace an existing output.
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The expectation is non-fatal because a fatal gtest assertion cannot be used in a function that
// returns a value. After a failed parse the caller's own comparisons still run.
GxHeader headerOf(const std::string& bytes) {
    GxHeader header;
    EXPECT_TRUE(GxHeader::fromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                    bytes.size(), header));
    return header;
}

TEST(GxWriter, HeaderTakesTheRequestsValues) {
    // The height is cut to whole micrometres, not rounded: 0.08f is stored as slightly less than
    // 0.08, so it gives 79, while 0.15f lies slightly above 0.15 and gives 150.
    const struct {
        float layerHeight;
        std::uint16_t micrometres;
    } heights[] = {{0.15f, 150}, {0.08f, 79}, {0.12f, 119}, {0.2f, 200}};
    for (const auto& h : heights) {
        SliceParam param;
        param.layerHeight = h.layerHeight;
        param.materialRight = 0;
        param.materialLeft = 2;
        param.rightTemp = 230;
        param.leftTemp = 0;
        GxHeader header;
        // With an empty G-code path and a thumbnail that does not exist, the header must still be
        // filled from the parameters.
        initGxHeader(&header, &param, "", "/no/such/thumbnail.bmp",
                     gxFlags(true, false, false, true));
        EXPECT_EQ(header.layerHeight, h.micrometres) << h.layerHeight;
        // The first and fourth switches are on: 1 + 8 = 9.
        EXPECT_EQ(header.flags, 9);
        // Without a thumbnail the three offsets coincide at 58, the length of the header.
        EXPECT_EQ(header.thumbnail1Offset, 58u);
        EXPECT_EQ(header.thumbnail2Offset, 58u);
        EXPECT_EQ(header.gcodeOffset, 58u);
        // Stored material numbers are one higher than the parameter's: 0 becomes 1 and 2 becomes
        // 3.
        EXPECT_EQ(header.rightMaterialType, 1);
        EXPECT_EQ(header.leftMaterialType, 3);
        // Fill density, shells, speed and platform temperature were not set above, so these are
        // the defaults of SliceParam.
        EXPECT_EQ(header.fillDensity, 20);
        EXPECT_EQ(header.shells, 3);
        EXPECT_EQ(header.printSpeed, 60);
        EXPECT_EQ(header.platformTemp, 110);
        EXPECT_EQ(header.rightTemp, 230);
        EXPECT_EQ(header.leftTemp, 0);
        const GxHeader::Bytes bytes = header.toBytes();
        // The explicit length of 16 is needed because the text is followed by five null bytes,
        // where a plain C string would end.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 16),
                  std::string("xgcode 1.0\n\0\0\0\0\0", 16));
    }
}

// Two extruders, G92 resets and CR LF line ends: the file the reader reads back has the
// thumbnail where the header says, the G-code with LF ends, and the statistics of the
// preview's estimate of that very file.
TEST(GxWriter, PrinterFileReadsBackWithItsOwnEstimate) {
    TestDir dir;
    std::string gcode =
        "M104 S220 T0\r\nM104 S220 T1\r\nG21\r\nM108 T0\r\nG92 E0\r\nG1 X0 Y0 Z0.3 F3000\r\n";
    // E is absolute and grows by 0.4 a move, so the first tool ends at 100 * 0.4 = 40 mm. After
    // the switch E restarts at 0, but the next move already goes to 101 * 0.4 = 40.4, so the
    // second tool pushes the full 80 mm by move 200.
    for (int i = 1; i <= 200; ++i) {
        gcode += "G1 X" + std::to_string(i % 40) + " Y" + std::to_string(i % 7) + " E" +
                 std::to_string(i * 0.4) + " F1800\r\n";
        if (i == 100)
            gcode += "M108 T1\r\nG92 E0\r\n";
    }
    const std::string source = dir.write("in.gcode", gcode);
    QImage thumb(80, 60, QImage::Format_RGB32);
    thumb.fill(Qt::darkCyan);
    const QString thumbPath = qs(dir.path("thumb.bmp"));
    ASSERT_TRUE(thumb.save(thumbPath, "BMP"));
    const qint64 thumbSize = QFileInfo(thumbPath).size();

    SliceParam param;
    // The suffix must select the printer format in either case.
    for (const char* name : {"out.gx", "out.GX"}) {
        ZkConverter converter;
        const std::string out = dir.path(name);
        dir.write(name, "old");
        ASSERT_TRUE(
            converter.convert(qs(out), qs(source), true, true, false, &param, thumbPath, ""))
            << converter.error();
        const std::string bytes = readBytes(out);
        const GxHeader header = headerOf(bytes);
        EXPECT_EQ(header.flags, 3);
        // The second thumbnail is empty: it starts where the first one ends, which is also where
        // the G-code starts.
        EXPECT_EQ(header.thumbnail2Offset, 58 + thumbSize);
        EXPECT_EQ(header.gcodeOffset, 58 + thumbSize);
        const QImage back = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()) + 58,
                                             static_cast<int>(thumbSize), "BMP");
        EXPECT_EQ(back.size(), QSize(80, 60));
        std::string lf = gcode;
        // Erasing one character at each match drops the CR and keeps the LF, so the search ends
        // once no pair is left.
        for (size_t at; (at = lf.find("\r\n")) != std::string::npos;)
            lf.erase(at, 1);
        EXPECT_EQ(bytes.substr(header.gcodeOffset), lf);

        // Starting at -1 keeps a value that was never filled in from passing as a real estimate.
        float minutes = -1;
        float right = -1;
        float left = -1;
        graph::ManagerFactory factory;
        graph::ModelManager* models = factory.createModelManager();
        ASSERT_EQ(models->getGcodeInfo(qs(out).replace(".GX", ".gx"), &minutes, &right, &left), 0)
            << name;
        factory.destroyModelManager(models);
        EXPECT_GT(minutes, 0);
        // The estimate is in minutes and metres, the header in whole seconds and millimetres. The
        // casts cut off fractions, and the header must have been cut the same way to match.
        EXPECT_EQ(header.printTime, static_cast<std::uint32_t>(minutes * 60)) << name;
        EXPECT_EQ(header.rightMaterial, static_cast<std::uint32_t>(right * 1000)) << name;
        EXPECT_EQ(header.leftMaterial, static_cast<std::uint32_t>(left * 1000)) << name;
        EXPECT_EQ(header.rightMaterial, 40u);
        EXPECT_EQ(header.leftMaterial, 80u);

        // The in-place statistics give the same numbers.
        GxHeader zeroed = header;
        zeroed.printTime = zeroed.rightMaterial = zeroed.leftMaterial = 0;
        const GxHeader::Bytes raw = zeroed.toBytes();
        // Only the 58 header bytes are replaced; the thumbnail and G-code behind them stay, so the
        // offsets still hold.
        const std::string copy = dir.write(
            "copy.gx",
            std::string(reinterpret_cast<const char*>(raw.data()), raw.size()) + bytes.substr(58));
        ASSERT_EQ(writeGxStatistics(qs(copy)), 0);
        const GxHeader again = headerOf(readBytes(copy));
        EXPECT_EQ(again.printTime, header.printTime);
        EXPECT_EQ(again.rightMaterial, header.rightMaterial);
        EXPECT_EQ(again.leftMaterial, header.leftMaterial);
    }
}

TEST(GxWriter, PlainOutputIsAnExactCopy) {
    TestDir dir;
    const std::string gcode = "M104 S220 T0\r\nG1 X1 Y1 Z0.2 F600\r\nG1 X2 Y1 E1\r\n";
    const std::string source = dir.write("in.gcode", gcode);
    SliceParam param;
    for (const char* name : {"out.gcode", "out.g"}) {
        dir.write(name, "an older and longer file than the new one");
        ZkConverter converter;
        ASSERT_TRUE(
            converter.convert(qs(dir.path(name)), qs(source), true, false, false, &param, "", ""));
        // Unlike the printer format, a plain copy keeps its CR LF line ends.
        EXPECT_EQ(readBytes(dir.path(name)), gcode);
    }
}

// A missing, empty or moveless G-code fails without touching the output.
TEST(GxWriter, MissingOrEmptyGcodeFailsAndKeepsTheOutput) {
    TestDir dir;
    const struct {
        const char* what;
        const char* content; // null: no file
    } cases[] = {{"missing", nullptr}, {"empty", ""}, {"comments only", "; nothing\nM104 S200\n"}};
    SliceParam param;
    for (const auto& c : cases) {
        // The null case yields a path that this test never writes, while the other cases overwrite
        // the same input file.
        const std::string source = c.content ? dir.write("in.gcode", c.content) : dir.path("none");
        for (const char* name : {"out.gx", "out.gcode"}) {
            // The old content is written anew for each case, so every comparison below starts from
            // a known file.
            dir.write(name, "previous");
            ZkConverter converter;
            EXPECT_FALSE(converter.convert(qs(dir.path(name)), qs(source), true, false, false,
                                           &param, "", ""))
                << c.what << " " << name;
            EXPECT_FALSE(converter.error().empty());
            EXPECT_EQ(readBytes(dir.path(name)), "previous") << c.what << " " << name;
        }
    }
}

} // namespace
