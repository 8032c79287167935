// The about dialog through its real widgets: the product, the version that the update check
// compares, our rights line, and the compiled-in logo as it paints.

#include "DialogTestUtil.h"
#include "Screenshots.h"
#include "WaitLimits.h"

#include "appcore/MessageCatalog.h"
#include "ui/dialogs/AboutDlg.h"

#include <QLabel>
#include <QPixmap>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks go from texts and window flags, which need no window on screen, to the logo's pixels,
// which are compared only once the dialog is exposed. The ASSERT lines stop the test where later
// steps would use a null logo or an empty pixmap.
TEST(AboutDlg, ShowsTheProductTheVersionAndTheRightsLineBesideTheLogo) {
    EXPECT_EQ(appVersion(), "3.1.20150615");
    EXPECT_TRUE(appYears().endsWith("-2026")) << appYears().toStdString();

    AboutDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "About Ulmasquire");
    EXPECT_TRUE(dialog.windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    QStringList lines;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        lines << label->text();
    // Compares the whole list, so an extra QLabel, an empty one included, or another creation
    // order fails too.
    EXPECT_EQ(lines, QStringList({"<font size=6><b>Ulmasquire</b></font>", "Version 3.1.20150615",
                                  QString::fromUtf8("\u00A9 ") + appYears() + " " +
                                      MessageCatalog::text(213)}));

    QWidget* logo = nullptr;
    // The logo is found by its style sheet; if several widgets matched, the last would be kept.
    for (QWidget* w : dialog.findChildren<QWidget*>())
        if (w->styleSheet().contains("quenbrisol"))
            logo = w;
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->styleSheet(), "background-image:url(':/quenbrisol')");
    const QPixmap resource(":/quenbrisol");
    ASSERT_FALSE(resource.isNull()) << "the logo resource is missing";

    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kStuckMs));
    EXPECT_EQ(logo->size(), QSize(64, 64));
    // The logo paints the resource: its square shows what the image shows, not the dialog's
    // plain background.
    const QImage painted = logo->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A style sheet background is drawn unscaled from the top left by default, so the image's top
    // left 64 x 64 pixels are the ones to expect.
    const QImage expected =
        resource.toImage().copy(0, 0, 64, 64).convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    int same = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            colours.insert(painted.pixel(x, y));
            const QRgb p = painted.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            // The three channel differences are summed: 10 + 10 + 9 = 29 still counts as the same,
            // 10 + 10 + 10 does not.
            if (std::abs(qRed(p) - qRed(e)) + std::abs(qGreen(p) - qGreen(e)) +
                    std::abs(qBlue(p) - qBlue(e)) <
                30)
                ++same;
        }
    // At least three colours are needed, so a flat square cannot pass by lying close to a mostly
    // flat image.
    EXPECT_GT(colours.size(), 2) << "the logo square is plain";
    // More than 3072 of the 4096 pixels must match.
    EXPECT_GT(same, 64 * 64 * 3 / 4) << "the logo square does not show the logo";
    keepScreenshot(dialog.grab().toImage(), "dialog-about");
    dialog.close();
}

} // namespace
