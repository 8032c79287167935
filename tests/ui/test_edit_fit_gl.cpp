// The model edit menu and its move, rotate and scale panels cut off no text in any language of
// the language table: captions, titles, hints, buttons, the check box, and every value that the
// boxes accept. The catalog is filled once per process, so each language runs in a process of
// its own: this program starts itself once per language.

#include "../appcore/CatalogTestUtil.h"
#include "Screenshots.h"
#include "ViewTestUtil.h"
#include "ui/EditMenu.h"
#include "ui/ExtruderDlg.h"
#include "ui/ImgExpandBtn.h"
#include "ui/MoveDlg.h"
#include "ui/RotateDlg.h"
#include "ui/ScaleDlg.h"
#include "ui/ViewDlg.h"
#include "ui/core/AppPaths.h"
#include "ui/core/BuiltinTables.h"
#include "ui/core/MessageCatalog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QtMath>
#include <set>
#include <string>
#include <vector>

using namespace viewtest;

namespace {

// Set for the process that checks one language; the language table's locale.
const char kLanguageVariable[] = "ULM_EDIT_FIT_LANGUAGE";

// The text without the "&" that marks a shortcut key ("&&" shows one "&").
QString shownText(const QString& text) {
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// Finds the texts that a widget tree cuts off: a label, button or check box whose text is wider
// (or, wrapped, taller) than the room that the widget gives it, a value box whose widest value
// does not fit its editor, and a widget that reaches out of the root, which clips it. A text
// shortened on purpose carries the whole text as tooltip and is not cut off.
class CutTexts {
public:
    CutTexts(QWidget* root, std::set<const QWidget*> skipped) : root_(root), skipped_(skipped) {
        visit(root);
    }
    const std::vector<std::string>& found() const { return found_; }

private:
    void visit(QWidget* w) {
        if (skipped_.count(w) || (w != root_ && !w->isVisibleTo(root_)))
            return;
        const QRect inRoot(w->mapTo(root_, QPoint(0, 0)), w->size());
        if (w != root_ && !root_->rect().contains(inRoot))
            report(w, "", "reaches out of its panel", 0, 0);
        if (auto* label = qobject_cast<QLabel*>(w))
            checkLabel(label);
        else if (auto* button = qobject_cast<QPushButton*>(w))
            checkPushButton(button);
        else if (auto* check = qobject_cast<QCheckBox*>(w))
            checkCheckBox(check);
        else if (auto* box = qobject_cast<QDoubleSpinBox*>(w))
            checkValueBox(box);
        for (QWidget* child : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!child->isWindow())
                visit(child);
    }

    void report(const QWidget* w, const QString& text, const char* what, int needed, int room) {
        found_.push_back(std::string(w->metaObject()->className()) + " \"" + text.toStdString() +
                         "\" " + what + ": needs " + std::to_string(needed) + " px, has " +
                         std::to_string(room));
    }

    static bool elidedOnPurpose(const QWidget* w, const QString& text) {
        return !text.isEmpty() && w->toolTip() == text;
    }

    void checkLabel(QLabel* label) {
        const QString text = label->text();
        if (text.trimmed().isEmpty() || elidedOnPurpose(label, text))
            return;
        const int margin = label->margin();
        const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        QSize needed;
        if (rich) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            document.setDocumentMargin(0);
            document.setHtml(text);
            if (label->wordWrap())
                document.setTextWidth(room.width());
            needed = QSize(qCeil(document.idealWidth()), qCeil(document.size().height()));
        } else if (label->wordWrap()) {
            needed = label->fontMetrics()
                         .boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text)
                         .size();
        } else {
            needed = label->fontMetrics().size(0, text);
        }
        if (needed.width() > room.width())
            report(label, text, "is too wide", needed.width(), room.width());
        if (label->wordWrap() && needed.height() > room.height())
            report(label, text, "is too high", needed.height(), room.height());
    }

    void checkPushButton(QPushButton* button) {
        const QString text = shownText(button->text());
        if (text.isEmpty() || elidedOnPurpose(button, button->text()))
            return;
        QStyleOptionButton option;
        option.initFrom(button);
        if (button->autoDefault() || button->isDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        // Without text: the style's least width of a labelled button is no room the text needs.
        const int margins =
            button->style()
                ->sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, 0), button)
                .width();
        const int needed = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
        if (needed + margins > button->width())
            report(button, text, "is too wide", needed + margins, button->width());
    }

    void checkCheckBox(QCheckBox* check) {
        const QString text = shownText(check->text());
        if (text.isEmpty() || elidedOnPurpose(check, check->text()))
            return;
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = check->text();
        const QRect room =
            check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
        const int needed = check->fontMetrics().size(Qt::TextShowMnemonic, check->text()).width();
        if (needed > room.width())
            report(check, text, "is too wide", needed, room.width());
    }

    // The least and the greatest value, as the box shows them, fit its editor, which scrolls a
    // text that is wider than its room between its margins (2 px on each side) and the cursor.
    void checkValueBox(QDoubleSpinBox* box) {
        const auto* editor = box->findChild<QLineEdit*>();
        const QFontMetrics metrics = editor->fontMetrics();
        const int room = editor->contentsRect().width() - 2 * 2 - 1;
        for (const double value : {box->minimum(), box->maximum()}) {
            const QString text = box->prefix() + box->textFromValue(value) + box->suffix();
            const int needed = metrics.horizontalAdvance(text);
            if (needed > room)
                report(box, text, "is too wide", needed, room);
        }
    }

    QWidget* root_;
    std::set<const QWidget*> skipped_;
    std::vector<std::string> found_;
};

// The edit menu, with the open panel beside it; the view and extruder panels' own controls,
// which other files make, are left out (their title, hint and Reset are checked).
std::vector<std::string> cutTextsOfMenu(EditMenu* menu) {
    QCoreApplication::processEvents();
    return CutTexts(menu, {menu->viewPanel()->viewButtons()[0]->parentWidget(),
                           menu->extruderPanel()->leftButton()->parentWidget()})
        .found();
}

// Opens panel i of the menu as a person does: a click checks its button, the next one opens it.
void openPanel(EditMenu* menu, int i) {
    for (int n = 0; n < 3 && !menu->panels()[i]->isVisible(); ++n)
        menu->buttons()[i]->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(menu->panels()[i]->isVisible()) << i;
}

std::string describe(const std::vector<std::string>& cut) {
    std::string text;
    for (const std::string& line : cut)
        text += "\n  " + line;
    return text;
}

// One language, in a process of its own: the menu with every panel open, first with nothing
// picked (the hints), then with a model picked, the value boxes at their least and greatest
// values, and the unit button in both of its texts.
TEST(EditFitOneLanguage, TheEditMenuAndItsPanelsCutNoText) {
    const QString language = qEnvironmentVariable(kLanguageVariable);
    if (language.isEmpty())
        GTEST_SKIP() << "runs in the process that EditFit.NoTextIsCutInAnyLanguage starts";
    useTemporaryHome();
    useHomeWithLanguage(qEnvironmentVariable("HOME"), qPrintable(language));
    if (HasFatalFailure())
        return;
    AppPaths::setProgramDir(QStringLiteral(ULM_BINARY_DIR "/bin"));
    ViewWindow& w = freshView();
    if (!language.startsWith(QLatin1String("en_"))) {
        ASSERT_NE(MessageCatalog::text(65), QString("Move"))
            << "no catalog for " << language.toStdString();
    }
    EditMenu* menu = w.overlay->editMenu();
    const char* names[] = {"view", "move", "rotate", "scale", "extruder"};
    const auto check = [&](const QString& name) {
        keepScreenshot(menu->grab().toImage(),
                       QStringLiteral("edit-fit-%1-%2").arg(language, name));
        const std::vector<std::string> cut = cutTextsOfMenu(menu);
        EXPECT_TRUE(cut.empty()) << name.toStdString() << ":" << describe(cut);
    };

    for (int i = 0; i < EditMenu::kButtons; ++i) {
        openPanel(menu, i);
        check(QStringLiteral("%1-hint").arg(names[i]));
    }

    TestDir dir;
    ASSERT_NE(scenetest::loadNow(GraphMgr::instance(),
                                 dir.write("box.stl", scenetest::boxesStl({{0, 0, 0, 20, 10, 4}}))),
              nullptr);
    GraphMgr::instance()->pickAll();
    for (int i = 0; i < EditMenu::kButtons; ++i) {
        openPanel(menu, i);
        check(names[i]);
    }

    // The greatest values, as the boxes show them after Inches->mm on a large model (the check
    // measures every box's least and greatest value whatever it shows; the picture shows them).
    openPanel(menu, 3);
    for (QDoubleSpinBox* box : menu->scalePanel()->findChildren<QDoubleSpinBox*>()) {
        const QSignalBlocker quiet(box);
        box->setValue(box->maximum());
    }
    check("scale-greatest");
    menu->scalePanel()->unitButton()->click();
    ASSERT_EQ(menu->scalePanel()->unitButton()->text(), MessageCatalog::text(73));
    check("scale-inches");
}

// Every language of the language table, each in a process of its own.
TEST(EditFit, NoTextIsCutInAnyLanguage) {
    if (!qEnvironmentVariable(kLanguageVariable).isEmpty())
        GTEST_SKIP() << "the process of one language";
    useTemporaryHome();
    ensureTestApplication();
    for (const Language& row : BuiltinTables::instance().languages()) {
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kLanguageVariable, row.locale);
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=EditFitOneLanguage.*")});
        ASSERT_TRUE(run.waitForFinished(kStuckMs)) << row.locale.toStdString();
        const QByteArray output = run.readAll();
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << row.locale.toStdString();
        EXPECT_EQ(run.exitCode(), 0) << row.locale.toStdString() << "\n" << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << row.locale.toStdString();
    }
}

} // namespace
