/*
 * Checks that the integer and decimal validators replace unacceptable text with their lower bound,
 * and that they keep to plain point notation under a German default locale. Repair is tried both
 * by calling fixup directly and through a line edit, which needs the application object that the
 * fixture sets up. The locale test holds a guard that restores Qt's default when it leaves scope.
 */
#include "DecimalCommaLocale.h"
#include "ui/DblValidator.h"
#include "ui/IntValidator.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Widgets without a display (the offscreen platform), and a private home folder for the
// settings that the message catalog reads.
class Edits : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_widget_kit_edits";
        static char* argv[] = {name, nullptr};
        // One application serves all tests in the process. Both variables must be set before it is
        // constructed, because the platform is chosen there.
        if (!QApplication::instance()) {
            static QTemporaryDir home;
            qputenv("HOME", home.path().toLocal8Bit());
            qputenv("QT_QPA_PLATFORM", "offscreen");
            new QApplication(argc, argv);
        }
    }
};

TEST_F(Edits, ValidatorsRepairWithTheLowerBound) {
    const struct {
        const char* what;
        std::shared_ptr<QValidator> v;
        const char* input;
        const char* repaired;
    } cases[] = {
        {"int empty", std::make_shared<IntValidator>(1, 100), "", "1"},
        {"int above", std::make_shared<IntValidator>(1, 100), "500", "1"},
        {"int negative bound", std::make_shared<IntValidator>(-20, 20), "", "-20"},
        {"double empty", std::make_shared<DblValidator>(0.5, 9.5), "", "0.5"},
        {"double above", std::make_shared<DblValidator>(0.5, 9.5), "12", "0.5"},
        {"double whole bound", std::make_shared<DblValidator>(120, 300), "", "120"},
    };
    for (const auto& c : cases) {
        QString text = c.input;
        c.v->fixup(text);
        EXPECT_EQ(text, c.repaired) << c.what;

        // As the line edit uses it when editing ends.
        QLineEdit line;
        line.setValidator(c.v.get());
        // setText bypasses the validator, so even "500" gets in; Return then triggers the repair.
        line.setText(c.input);
        QTest::keyClick(&line, Qt::Key_Return);
        EXPECT_EQ(line.text(), c.repaired) << c.what;
    }
    QString text;
    // The seventh decimal is rounded away, and the result still lies just above the bound.
    DblValidator(0.1234567, 1).fixup(text);
    EXPECT_EQ(text, "0.123457");
}

// German as the default of both the C library and Qt while it lives.
class GermanDefaultLocale {
public:
    GermanDefaultLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~GermanDefaultLocale() { QLocale::setDefault(saved_); }

private:
    DecimalCommaLocale cLocale_;
    // Initialised before the constructor body runs, so it captures the earlier default.
    QLocale saved_;
};

TEST_F(Edits, ValidatorsReadPlainNumbersUnderAGermanLocale) {
    GermanDefaultLocale german;
    ASSERT_EQ(QLocale().decimalPoint(), ',');

    DblValidator dbl(0.5, 9.5);
    IntValidator num(1, 5000);
    const struct {
        QValidator* v;
        const char* text;
        bool acceptable;
    } cases[] = {
        {&dbl, "2.5", true},  {&dbl, "2,5", false}, {&dbl, "9.5", true},    {&dbl, "2.55", false},
        {&dbl, "1e0", false}, {&num, "1000", true}, {&num, "1.000", false}, {&num, "1,000", false},
    };
    for (const auto& c : cases) {
        QString text = c.text;
        int pos = 0;
        // Intermediate and Invalid both count as not acceptable. "2.55" and "1e0" are refused
        // although their values lie within 0.5 to 9.5.
        EXPECT_EQ(c.v->validate(text, pos) == QValidator::Acceptable, c.acceptable) << c.text;
    }
    QString text;
    dbl.fixup(text);
    EXPECT_EQ(text, "0.5");
}

} // namespace
