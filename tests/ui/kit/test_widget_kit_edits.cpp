/*
 * Drives an address-and-port editor and two number validators with values, keys and clicks, and
 * checks the text, focus, selection and cursor that result. The typing tests use one shown and
 * active editor kept in their fixture, reach its five fields by index, and look up the focus again
 * for each key because a key may move it. The validators are called directly, inside a line edit,
 * and under a locale whose decimal separator is a comma.
 */
#include "DecimalCommaLocale.h"
#include "OffscreenApplication.h"
#include "TemporaryHome.h"
#include "WaitLimits.h"
#include "ui/kit/DblValidator.h"
#include "ui/kit/IntValidator.h"
#include "ui/kit/Ip4Edit.h"
#include "ui/kit/Ip4PartEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Widgets without a display, and a private home folder for the settings that the message
// catalog reads.
class Edits : public ::testing::Test {
protected:
    void SetUp() override {
        useTemporaryHome();
        ensureOffscreenApplication();
    }
};

// The five fields of an editor, in their order on the line.
std::vector<_Ip4PartEdit*> partsOf(Ip4Edit& e) {
    // findChildren follows the order in which the children were added, so the indices hold only
    // while the editor creates its fields from left to right. The pointers remain owned by the
    // editor.
    const auto found = e.findChildren<_Ip4PartEdit*>();
    return {found.begin(), found.end()};
}

TEST_F(Edits, Ip4EditStartsWithTheGivenAddress) {
    Ip4Edit e("10.10.100.254", "8899");
    EXPECT_EQ(e.ip(), "10.10.100.254");
    EXPECT_EQ(e.port(), "8899");
    EXPECT_EQ(e.ipPort(), "10.10.100.254:8899");
    const auto parts = partsOf(e);
    // Fatal on purpose: the indexing below would run past the vector if a field were missing.
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[0]->maximumWidth(), 40);
    EXPECT_EQ(parts[4]->maximumWidth(), 64);

    // Three numbers are no address and 65536 is one past the largest port, so all five fields stay
    // empty and only the three dots and the colon remain.
    Ip4Edit bad("10.300.1", "65536");
    EXPECT_EQ(bad.ipPort(), "...:");
}

TEST_F(Edits, Ip4EditTakesOnlyWellShapedAddresses) {
    const struct {
        const char* what;
        // A member pointer lets one loop run three different setters.
        void (Ip4Edit::*set)(const QString&);
        const char* text;
        const char* expected;
    } cases[] = {
        {"four numbers", &Ip4Edit::setIp, "1.2.3.4", "1.2.3.4:8899"},
        {"three numbers", &Ip4Edit::setIp, "1.2.3", "10.10.100.254:8899"},
        {"five numbers", &Ip4Edit::setIp, "1.2.3.4.5", "10.10.100.254:8899"},
        {"one number too large", &Ip4Edit::setIp, "1.2.300.4", "1.2.100.4:8899"},
        {"an empty piece", &Ip4Edit::setIp, "1..3.x", "1.10.3.254:8899"},
        {"address and port", &Ip4Edit::setIpPort, "192.168.0.7:80", "192.168.0.7:80"},
        {"no port", &Ip4Edit::setIpPort, "192.168.0.7", "10.10.100.254:8899"},
        {"two colons", &Ip4Edit::setIpPort, "192.168.0.7:80:81", "10.10.100.254:8899"},
        {"three numbers and port", &Ip4Edit::setIpPort, "192.168.0:80", "10.10.100.254:8899"},
        {"port too large", &Ip4Edit::setIpPort, "192.168.0.7:65536", "192.168.0.7:8899"},
        {"port", &Ip4Edit::setPort, "65535", "10.10.100.254:65535"},
        {"port not a number", &Ip4Edit::setPort, "80a", "10.10.100.254:8899"},
    };
    for (const auto& c : cases) {
        // A new editor for each row, because a refused piece shows the value that was there
        // before.
        Ip4Edit e("10.10.100.254", "8899");
        (e.*c.set)(c.text);
        EXPECT_EQ(e.ipPort(), c.expected) << c.what;
    }
}

// A shown and active editor, so that the fields really take the keyboard focus.
class Ip4Typing : public Edits {
protected:
    void SetUp() override {
        Edits::SetUp();
        parts = partsOf(edit);
        ASSERT_EQ(parts.size(), 5u);
        edit.show();
        edit.activateWindow();
        // A widget gets the keyboard focus only in an active window, so focused() would answer -1
        // without this wait. A fatal failure in SetUp also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&edit, kStuckMs));
    }
    // The field that has the focus, by its place on the line, or -1.
    int focused() const {
        for (size_t i = 0; i < parts.size(); ++i)
            if (QApplication::focusWidget() == parts[i])
                return int(i);
        // Also the answer when the editor itself has the focus, so callers must check before they
        // use it as an index.
        return -1;
    }
    // Types into the focused widget, as the keyboard does.
    void type(const char* keys) {
        for (const char* k = keys; *k; ++k) {
            // Asked anew for each key: after the third digit of "192" the focus is already in the
            // next field.
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, *k);
        }
    }

    Ip4Edit edit{"10.10.100.254", "8899"};
    std::vector<_Ip4PartEdit*> parts;
};

TEST_F(Ip4Typing, FullFieldsAdvanceAndADotAfterwardsIsSwallowed) {
    parts[0]->setFocus();
    // With the old "10" selected, the first key replaces it instead of adding to it.
    parts[0]->selectAll();
    // The steps build on each other: each starts from the text, focus and selection that the one
    // before left. So "168" replaces the "10" that the advance selected, and "7" waits for a dot
    // because 7 could still grow.
    const struct {
        const char* keys;
        int field;
        const char* selected;
        const char* ipPort;
    } steps[] = {
        {"19", 0, "", "19.10.100.254:8899"},
        {"2", 1, "10", "192.10.100.254:8899"}, // three digits: advance, next one selected
        {".", 1, "10", "192.10.100.254:8899"}, // swallowed right after the advance
        {"168", 2, "100", "192.168.100.254:8899"},
        {"3", 2, "", "192.168.3.254:8899"},
        {"0", 3, "254", "192.168.30.254:8899"}, // 30 takes no further digit
        {"7", 3, "", "192.168.30.7:8899"},
        {".", 4, "8899", "192.168.30.7:8899"}, // a dot after a digit advances
        {"80", 4, "", "192.168.30.7:80"},
    };
    for (const auto& s : steps) {
        type(s.keys);
        EXPECT_EQ(focused(), s.field) << s.keys;
        if (focused() >= 0) {
            EXPECT_EQ(parts[focused()]->selectedText(), s.selected) << s.keys;
        }
        EXPECT_EQ(edit.ipPort(), s.ipPort) << s.keys;
    }
}

TEST_F(Ip4Typing, CursorKeysRunAcrossTheFields) {
    const struct {
        const char* what;
        int field;
        int cursor;
        Qt::Key key;
        int toField;
        // A step to the left lands behind the last digit of the field before it: 2 in "10", 3 in
        // "254". End lands at 4, behind "8899".
        int toCursor;
    } cases[] = {
        {"left at the start of the first", 0, 0, Qt::Key_Left, 0, 0},
        {"right at the end of the port", 4, 4, Qt::Key_Right, 4, 4},
        {"right at the end", 0, 2, Qt::Key_Right, 1, 0},
        {"right inside", 0, 1, Qt::Key_Right, 0, 2},
        {"left at the start", 2, 0, Qt::Key_Left, 1, 2},
        {"left at the start of the port", 4, 0, Qt::Key_Left, 3, 3},
        {"left inside", 3, 2, Qt::Key_Left, 3, 1},
        {"home in the port", 4, 2, Qt::Key_Home, 0, 0},
        {"home in the first", 0, 2, Qt::Key_Home, 0, 0},
        {"end in the first", 0, 0, Qt::Key_End, 4, 4},
        {"end in the port", 4, 1, Qt::Key_End, 4, 4},
    };
    for (const auto& c : cases) {
        parts[c.field]->setFocus();
        // Set after the focus, so that the row's own cursor place counts, whatever taking the
        // focus did to it.
        parts[c.field]->setCursorPosition(c.cursor);
        QTest::keyClick(parts[c.field], c.key);
        EXPECT_EQ(focused(), c.toField) << c.what;
        EXPECT_EQ(parts[c.toField]->cursorPosition(), c.toCursor) << c.what;
    }
    EXPECT_EQ(edit.ipPort(), "10.10.100.254:8899");
}

TEST_F(Ip4Typing, TheLineBeneathPassesItsFocusToTheFirstField) {
    // Starts away from the first field, so that finding the focus there proves the click moved it.
    parts[3]->setFocus();
    QTest::mouseClick(&edit, Qt::LeftButton, {}, {1, 1});
    EXPECT_EQ(focused(), 0);
    type("7");
    EXPECT_TRUE(edit.text().isEmpty());
}

TEST_F(Edits, ValidatorsRepairWithTheLowerBound) {
    const struct {
        const char* what;
        std::shared_ptr<QValidator> v;
        const char* input;
        // The repair does not go to the nearest bound: 500 in 1..100 becomes 1, not 100.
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
        // The line edit does not own its validator. The table does, and it outlives this line.
        line.setValidator(c.v.get());
        line.setText(c.input);
        QTest::keyClick(&line, Qt::Key_Return);
        EXPECT_EQ(line.text(), c.repaired) << c.what;
    }
    QString text;
    DblValidator(0.1234567, 1).fixup(text);
    // The bound is written rounded: 0.1234567 becomes 0.123457.
    EXPECT_EQ(text, "0.123457");
}

// A number that more digits can only take further out of the range cannot be typed, however
// few digits it has; one that more digits may still bring into the range can.
TEST_F(Edits, IntValidatorRefusesNumbersPastTheRange) {
    // For 500..9000, 95 is too small but 950 would fit, so it may stay; 9500 can only grow. Below
    // zero the same holds downwards: another digit takes -21 further from -20.
    const struct {
        int bottom, top;
        const char* text;
        QValidator::State state;
    } cases[] = {
        {500, 9000, "9500", QValidator::Invalid},    {500, 9000, "95", QValidator::Intermediate},
        {500, 9000, "9000", QValidator::Acceptable}, {0, 150, "151", QValidator::Invalid},
        {0, 150, "15", QValidator::Acceptable},      {-20, 20, "-21", QValidator::Invalid},
        {-20, 20, "-", QValidator::Intermediate},    {-20, 20, "21", QValidator::Invalid},
        {300, 1200, "30", QValidator::Intermediate}, {1, 5, "0", QValidator::Intermediate},
    };
    for (const auto& c : cases) {
        IntValidator v(c.bottom, c.top);
        QString text = c.text;
        int pos = text.size();
        EXPECT_EQ(v.validate(text, pos), c.state) << c.bottom << ".." << c.top << " " << c.text;
    }
}

// German as the default of both the C library and Qt while it lives.
class GermanDefaultLocale {
public:
    GermanDefaultLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    // The body runs before the members are destroyed, so Qt's default is put back first and
    // cLocale_ goes after it.
    ~GermanDefaultLocale() { QLocale::setDefault(saved_); }

private:
    DecimalCommaLocale cLocale_;
    // A default-made QLocale takes the default of that moment. Members are built before the
    // constructor's body, so this is the locale from before the switch.
    QLocale saved_;
};

TEST_F(Edits, ValidatorsReadPlainNumbersUnderAGermanLocale) {
    GermanDefaultLocale german;
    // Without a comma as the decimal separator the rows below would prove nothing.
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
        // Only accepted or not is compared; Intermediate and Invalid count alike here.
        EXPECT_EQ(c.v->validate(text, pos) == QValidator::Acceptable, c.acceptable) << c.text;
    }
    QString text;
    dbl.fixup(text);
    EXPECT_EQ(text, "0.5");
}

} // namespace
