/*
 * Checks the pictures that initUiImages makes available under the resource root. A table gives the
 * stem, size and set of looks of a picture; looksOf turns the set into name suffixes, and load
 * fetches stem plus suffix as pixels. One test goes through the table for size, transparency and
 * uniqueness, the other looks at the right edge of the expandable buttons' pictures. Both need the
 * application object and initUiImages before the first load.
 */
#include "OffscreenApplication.h"
#include "ui/kit/UiImages.h"

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>

namespace {

void app() {
    ensureOffscreenApplication();
}

// The looks a caller may ask for: a single picture, a button's, an expandable button's.
enum class Set { Single, Button, Expand };

// Every picture the user interface names, at the size of the widget that shows it.
const struct {
    // The resource name without its look: "menu-load" with the look "Press" is loaded as
    // "menu-loadPress".
    const char* stem;
    int width;
    int height;
    Set set;
} kImages[] = {
    {"menu-load", 48, 48, Set::Button},
    {"menu-print", 48, 48, Set::Button},
    {"menu-support", 48, 48, Set::Button},
    {"menu-clear", 48, 48, Set::Button},
    {"menu-back", 48, 48, Set::Button},
    {"menu-add", 48, 48, Set::Button},
    {"menu-del", 48, 48, Set::Button},
    {"menu-close", 24, 24, Set::Button},
    {"menu-view", 56, 48, Set::Expand},
    {"menu-move", 56, 48, Set::Expand},
    {"menu-rotate", 56, 48, Set::Expand},
    {"menu-scale", 56, 48, Set::Expand},
    {"menu-extruder", 56, 48, Set::Expand},
    {"status-pause", 16, 16, Set::Button},
    {"status-continue", 16, 16, Set::Button},
    {"status-abort", 16, 16, Set::Button},
    {"status-machineConnect", 32, 32, Set::Button},
    {"status-machineDisconnect", 32, 32, Set::Single},
    {"ctrl-machine", 216, 148, Set::Single},
    {"ctrl-xInc", 39, 39, Set::Button},
    {"ctrl-xDec", 39, 39, Set::Button},
    {"ctrl-yInc", 24, 56, Set::Button},
    {"ctrl-yDec", 29, 55, Set::Button},
    {"ctrl-zInc", 35, 49, Set::Button},
    {"ctrl-zDec", 35, 51, Set::Button},
    {"file-save", 32, 32, Set::Single},
    {"file-load", 32, 32, Set::Single},
    {"file-pref", 32, 32, Set::Single},
    {"file-quit", 32, 32, Set::Single},
    {"edit-undo", 32, 32, Set::Single},
    {"edit-redo", 32, 32, Set::Single},
    {"print-print", 32, 32, Set::Single},
    {"print-connect", 32, 32, Set::Single},
    {"print-disconnect", 32, 32, Set::Single},
    {"tools-ctrlPanel", 32, 32, Set::Single},
    {"tools-updateFirmware", 32, 32, Set::Single},
    {"tools-onBoardPref", 32, 32, Set::Single},
    {"quenbrisol", 64, 64, Set::Single},
};

// The empty look stands for the stem itself, so a Button row is loaded under four names, an Expand
// row under five and a Single row under one.
QStringList looksOf(Set set) {
    if (set == Set::Single)
        return {""};
    QStringList looks = {"", "Press", "Hover", "Disable"};
    if (set == Set::Expand)
        looks << "Expand";
    return looks;
}

// One fixed format gives the pixels an alpha value and lets two pictures be compared by content. A
// name that does not load comes back as a null image, which the callers test for first.
QImage load(const QString& name) {
    return QPixmap(":/" + name).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(UiImages, EveryNamedImageLoadsAtItsSizeInItsOwnLook) {
    app();
    initUiImages();
    // Called twice on purpose: a repeated call must leave the pictures loadable.
    initUiImages();
    // Holds the pictures checked so far. A new one is compared with those before it and then
    // added, so a pair is compared once and no picture meets itself.
    std::map<QString, QImage> seen;
    for (const auto& row : kImages) {
        for (const QString& look : looksOf(row.set)) {
            const QString name = row.stem + look;
            const QImage image = load(name);
            // Fatal, since a null image has no pixels for the checks below to read.
            ASSERT_FALSE(image.isNull()) << qPrintable(name);
            EXPECT_EQ(image.size(), QSize(row.width, row.height)) << qPrintable(name);
            // Last valid column and row: a 48 by 48 picture has its corners at 0 and 47.
            const int right = image.width() - 1, bottom = image.height() - 1;
            for (QPoint corner :
                 {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
                EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << qPrintable(name);
            // Integer division picks the middle pixel, (19, 19) for a 39 by 39 picture; it must be
            // fully opaque.
            EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255)
                << qPrintable(name);
            // No two pictures are the same, whatever their stems: a look that repeats
            // another, or a stem drawn with another's glyph, shows here.
            for (const auto& [other, picture] : seen)
                EXPECT_NE(image, picture) << qPrintable(name) << " equals " << qPrintable(other);
            seen.emplace(name, image);
        }
    }
}

TEST(UiImages, ExpandableButtonsKeepTheirRightEdgeForTheExpandMark) {
    app();
    initUiImages();
    for (const char* stem :
         {"menu-view", "menu-move", "menu-rotate", "menu-scale", "menu-extruder"}) {
        for (const QString& look : looksOf(Set::Expand)) {
            const QString name = stem + look;
            const QImage image = load(name);
            ASSERT_FALSE(image.isNull()) << qPrintable(name);
            int marked = 0;
            // In a picture 56 wide these are columns 49 to 55, 336 pixels at a height of 48.
            // Pixels more than half opaque count as drawn, so faint smoothing at an edge does not.
            // The Expand look needs more than 10 of them, the other looks none.
            for (int x = 49; x < image.width(); ++x)
                for (int y = 0; y < image.height(); ++y)
                    marked += qAlpha(image.pixel(x, y)) > 128;
            if (look == "Expand")
                EXPECT_GT(marked, 10) << qPrintable(name);
            else
                EXPECT_EQ(marked, 0) << qPrintable(name);
        }
    }
}

} // namespace
