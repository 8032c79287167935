/*
 * Measures whether the texts in a widget tree have enough room where they are drawn, and collects
 * those that need more pixels than they get. clippedTexts() runs a Finder, which walks from the
 * root through the visible children and hands each widget of a known kind to the check for that
 * kind. A check works out the needed size from the font and the given size from the style or the
 * widget's geometry, less what hiddenBy() says the ancestors cut away; report() keeps only the
 * shortfalls. Nothing here lays the widgets out, so the tree must already have its final geometry.
 * describe() turns the result into readable lines.
 */
#include "FitCheck.h"

#include "ui/kit/ElidePushBtn.h"
#include "ui/kit/LayoutUtil.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTextDocument>
#include <QTextOption>
#include <QtMath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace fit {

namespace {

// The class of the object itself, also of a class without meta-object information of its own.
QString className(const QWidget* w) {
    // The demangler allocates the name with malloc, so it is released with free(). On failure the
    // name is null, which free() accepts, and the meta-object's class name is used, which for a
    // class without Q_OBJECT is that of a base class.
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*w).name(), nullptr, nullptr, &status);
    const QString result = status == 0 ? QString::fromLatin1(name) : w->metaObject()->className();
    std::free(name);
    return result;
}

// Each step names the class and, where one is set, the object name; otherwise the index among
// the siblings of the same class when there are several.
QString objectPath(const QWidget* widget, const QWidget* root) {
    // Climbs from the widget to the root and prepends each step, so the path reads from the root
    // down. The third of three unnamed labels in a group box named "net" becomes
    // "QGroupBox#net/QLabel[2]".
    QStringList steps;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        QString step = className(w);
        const QString name = w->objectName();
        // Names starting with "qt_" are the ones Qt gives to its own inner widgets; they are
        // treated as if no name were set.
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) {
            step += QLatin1Char('#') + name;
        } else if (const QWidget* parent = w->parentWidget()) {
            // The index is the number of siblings of the same class met before the widget, so it
            // starts at 0. The widget counts itself in the total, hence an index is added only
            // above 1. Comparing typeid keeps subclasses apart, in line with className().
            int index = 0;
            int same = 0;
            for (const QObject* sibling : parent->children()) {
                if (sibling == w)
                    index = same;
                if (typeid(*sibling) == typeid(*w))
                    ++same;
            }
            if (same > 1)
                step += QStringLiteral("[%1]").arg(index);
        }
        steps.prepend(step);
        // The root is part of the path. If it is not an ancestor of the widget, the path runs up
        // to the topmost parent.
        if (w == root)
            break;
    }
    return steps.join(QLatin1Char('/'));
}

// How much of the widget's width and height its ancestors up to root cut away. Content of a
// scroll area scrolls into view and is not cut.
QSize hiddenBy(const QWidget* widget, const QWidget* root) {
    // Held in the coordinates of the current child. Each round moves it into the parent's
    // coordinates and then cuts it to the parent's area, and the move has to come first. A label
    // 100 px wide at x = 80 in a parent 150 px wide keeps 70 px, so 30 px are hidden.
    QRect seen = widget->rect();
    const QWidget* child = widget;
    for (const QWidget* parent = widget->parentWidget(); child != root && parent;
         child = parent, parent = parent->parentWidget()) {
        // The parent is a viewport when its own parent is a scroll area that names it as such. The
        // walk ends there, so ancestors further up are not considered either.
        const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        if (area && area->viewport() == parent)
            break;
        seen.translate(child->pos());
        seen &= parent->rect();
    }
    // A widget that lies wholly outside counts as hidden in both directions, even if it was pushed
    // out in only one.
    if (seen.isEmpty())
        return widget->size();
    return {widget->width() - seen.width(), widget->height() - seen.height()};
}

// The part of a label's rectangle in which QLabel lays out its text.
QRect labelRoom(const QLabel* label) {
    const int margin = label->margin();
    QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    int indent = label->indent();
    // A negative indent means automatic. A label with a frame then gets half the width of an "x"
    // less the margin: with an "x" of 8 px and a margin of 1 px, that is 3 px.
    if (indent < 0 && label->frameWidth())
        indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin;
    if (indent > 0) {
        // Resolves the alignment for the layout direction, so that in a right-to-left label the
        // indent comes off the side where the text really starts. Centred text matches none of the
        // edges and loses nothing.
        const Qt::Alignment align =
            QStyle::visualAlignment(label->layoutDirection(), label->alignment());
        if (align & Qt::AlignLeft)
            room.setLeft(room.left() + indent);
        if (align & Qt::AlignRight)
            room.setRight(room.right() - indent);
        if (align & Qt::AlignTop)
            room.setTop(room.top() + indent);
        if (align & Qt::AlignBottom)
            room.setBottom(room.bottom() - indent);
    }
    return room;
}

// Good for one run: the list of findings is never cleared, so a second run() would append to the
// first.
class Finder {
public:
    explicit Finder(QWidget* root) : root_(root) {}

    std::vector<Clipped> run() {
        visit(root_);
        return found_;
    }

private:
    void visit(QWidget* w) {
        // Visibility is asked relative to the root, so a tree whose root has not been shown can be
        // checked as well. Returning here leaves out the hidden widget's children too.
        if (w != root_ && !w->isVisibleTo(root_))
            return;
        if (auto* label = qobject_cast<QLabel*>(w))
            checkLabel(label);
        else if (auto* push = qobject_cast<QPushButton*>(w))
            checkPushButton(push);
        else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
            checkIndicatorButton(static_cast<QAbstractButton*>(w));
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            checkGroupBox(box);
        else if (auto* bar = qobject_cast<QTabBar*>(w))
            checkTabBar(bar);
        else if (auto* menus = qobject_cast<QMenuBar*>(w))
            checkMenuBar(menus);
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            checkComboBox(combo);
        else if (auto* value = qobject_cast<QDoubleSpinBox*>(w))
            checkValueBox(value);
        // Goes on below widgets that were checked themselves, so a label in a group box gets its
        // own measurement. Child windows are left out because they are not drawn inside this
        // widget.
        for (QObject* child : w->children())
            if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow())
                visit(static_cast<QWidget*>(child));
    }

    // An exact fit passes: 80 px needed with 80 given is no finding, with 79 it is. The given room
    // can be negative once margins and hidden parts are taken off, and is then reported as such.
    void report(const QString& path, const QString& text, const char* measure, int needed,
                int given) {
        if (needed > given)
            found_.push_back({path, text, QLatin1String(measure), needed, given});
    }
    // For texts that belong to a whole widget. Tabs and menu entries are not widgets, so their
    // checks build a path and call the other overload.
    void report(const QWidget* w, const QString& text, const char* measure, int needed, int given) {
        report(objectPath(w, root_), text, measure, needed, given);
    }

    // A widget that shows less than its whole text on purpose carries it as tooltip. The log
    // line lets a translator see which texts a fixed room shortens.
    bool elidesOnPurpose(const QWidget* w, const QString& text) const {
        // The tooltip has to equal the text exactly; a widget with any other tooltip is still
        // measured. Buttons and group boxes pass their raw text, so there an "&" has to be in the
        // tooltip as well.
        if (text.isEmpty() || w->toolTip() != text)
            return false;
        std::printf("shortened: %s \"%s\"\n", qPrintable(objectPath(w, root_)), qPrintable(text));
        return true;
    }

    // The least and the greatest value, as the box shows them, fit its editor, whatever value it
    // shows now: the editor scrolls a text wider than its room between its margins (2 px on each
    // side) and the cursor.
    void checkValueBox(QDoubleSpinBox* box) {
        const auto* editor = box->findChild<QLineEdit*>();
        // An editor 60 px wide leaves 60 - 4 - 1 = 55 px for the text, less whatever the ancestors
        // hide of the box.
        const int room = editor->contentsRect().width() - 2 * 2 - 1 - hiddenBy(box, root_).width();
        for (const double value : {box->minimum(), box->maximum()}) {
            const QString text = box->prefix() + box->textFromValue(value) + box->suffix();
            report(box, text, "width", editor->fontMetrics().horizontalAdvance(text), room);
        }
    }

    void checkLabel(QLabel* label) {
        const QString text = label->text();
        if (text.trimmed().isEmpty() || elidesOnPurpose(label, text))
            return;
        // A text that already contains an ellipsis cannot be judged by its width, since it was
        // shortened to fit. Without any tooltip it is a finding in itself, and 1 needed against 0
        // given only marks it as a shortfall. An ellipsis that belongs to the wording is treated
        // the same way.
        if (text.contains(QChar(0x2026)) && label->toolTip().isEmpty()) {
            found_.push_back({objectPath(label, root_), text,
                              QStringLiteral("elided without the whole text as tooltip"), 1, 0});
            return;
        }
        const QSize hidden = hiddenBy(label, root_);
        const QRect room = labelRoom(label);
        // Automatic format is resolved by the content, so a plain-looking label with markup in it
        // is measured as rich text and its tags do not count as width.
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        // QLabel lays out rich text, and plain text that can be selected (a message box's), in
        // a text document, and other plain text as QPainter::drawText does. Where a line's
        // glyphs come from a fallback font the two differ by a pixel or more either way: the
        // document spaces the lines by the leading of the fonts drawn, drawText by that of the
        // label's font.
        const bool selectable = label->textInteractionFlags() &
                                (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        QSize needed;
        if (rich || selectable) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            // A text document has a margin of its own by default, which would be added to the
            // needed size; the label's margin is already taken off in labelRoom().
            document.setDocumentMargin(0);
            QTextOption option = document.defaultTextOption();
            option.setAlignment(label->alignment());
            // Word wrap does not break inside a word, so a single word wider than the room shows
            // up as too wide. Without word wrap, lines end only where the text itself has a break.
            option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
            document.setDefaultTextOption(option);
            if (rich)
                document.setHtml(text);
            else
                document.setPlainText(text);
            // Fixes the width to the room, so that a text too long for it grows in height and is
            // caught by the height comparison.
            if (label->wordWrap())
                document.setTextWidth(room.width());
            // The document measures in fractions of a pixel; rounding up keeps a text that needs
            // 70.2 px from passing in 70.
            needed = QSize(qCeil(document.idealWidth()), qCeil(document.size().height()));
        } else {
            int flags = Qt::TextExpandTabs;
            // Only a label with a buddy treats "&" as a shortcut mark: "&Name" then takes the
            // width of "Name", while without a buddy the "&" is drawn and counted.
            if (label->buddy())
                flags |= Qt::TextShowMnemonic;
            const QFontMetrics metrics(label->font());
            // The height offered is practically unlimited, so the result is the height the wrapped
            // text wants. Half of INT_MAX leaves the rectangle arithmetic space before it
            // overflows.
            if (label->wordWrap())
                needed = metrics
                             .boundingRect(QRect(0, 0, room.width(), INT_MAX / 2),
                                           flags | Qt::TextWordWrap, text)
                             .size();
            else
                needed = metrics.size(flags, text);
        }
        report(label, text, "width", needed.width(), room.width() - hidden.width());
        report(label, text, "height", needed.height(), room.height() - hidden.height());
    }

    void checkPushButton(QPushButton* button) {
        // This form serves for the empty check and the report. The measurement below takes the raw
        // text and lets the mnemonic flag leave out the "&".
        const QString text = shownMenuText(button->text());
        if (text.isEmpty() || elidesOnPurpose(button, button->text()))
            return;
        // The option is put together by hand because the button's own initStyleOption() is
        // protected. The features matter, as a style may give a flat, default or menu button
        // different margins.
        QStyleOptionButton option;
        option.initFrom(button);
        option.features = QStyleOptionButton::None;
        if (button->isFlat())
            option.features |= QStyleOptionButton::Flat;
        if (button->menu())
            option.features |= QStyleOptionButton::HasMenu;
        if (button->autoDefault() || button->isDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (button->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        // No text in the option: the style's floor for the width of a labelled button is no
        // room the label needs.
        const QSize margins =
            button->style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, 0), button);
        // Width taken by things drawn next to the text: the icon with a gap of 4 px, and the menu
        // arrow.
        int beside = 0;
        if (!button->icon().isNull())
            beside += button->iconSize().width() + 4;
        if (button->menu())
            beside += button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
        const QSize hidden = hiddenBy(button, root_);
        const QFontMetrics metrics(button->font());
        const auto* wrapping = dynamic_cast<const ElidePushBtn*>(button);
        // An ordinary button draws its text without wrapping, so only the width is compared: text,
        // icon, arrow and margins against the visible button.
        if (!wrapping || !wrapping->wrapsWords()) {
            report(button, text, "width",
                   metrics.size(Qt::TextShowMnemonic, button->text()).width() + beside +
                       margins.width(),
                   button->width() - hidden.width());
            return;
        }
        // A button that wraps its words into more lines.
        const int room = button->width() - margins.width() - beside;
        // With a button 100 px wide, margins of 12 and an icon taking 20, the words wrap at 68 px.
        // A single word of 80 px still makes the rectangle 80 wide and is reported by width; too
        // many lines are reported by height.
        const QSize needed =
            metrics
                .boundingRect(QRect(0, 0, room, INT_MAX / 2),
                              Qt::TextShowMnemonic | Qt::TextWordWrap, button->text())
                .size();
        report(button, text, "width", needed.width(), room - hidden.width());
        report(button, text, "height", needed.height(),
               button->height() - margins.height() - hidden.height());
    }

    void checkIndicatorButton(QAbstractButton* button) {
        const QString text = shownMenuText(button->text());
        if (text.isEmpty() || elidesOnPurpose(button, button->text()))
            return;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        // The contents rectangle is the part beside the indicator, and the style has a separate
        // element for each of the two button kinds.
        const QStyle::SubElement contents = qobject_cast<QCheckBox*>(button)
                                                ? QStyle::SE_CheckBoxContents
                                                : QStyle::SE_RadioButtonContents;
        const QRect room = button->style()->subElementRect(contents, &option, button);
        int needed =
            QFontMetrics(button->font()).size(Qt::TextShowMnemonic, button->text()).width();
        if (!button->icon().isNull())
            needed += button->iconSize().width() + 4;
        report(button, text, "width", needed, room.width() - hiddenBy(button, root_).width());
    }

    void checkGroupBox(QGroupBox* box) {
        const QString text = shownMenuText(box->title());
        if (text.isEmpty() || elidesOnPurpose(box, box->title()))
            return;
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.lineWidth = 1;
        option.midLineWidth = 0;
        option.textAlignment = box->alignment();
        // The parts have to be listed as the box really has them, because the place of the title
        // depends on them: a check box in front moves the title along.
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        option.features = box->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
        if (box->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxLabel, box);
        const int needed =
            QFontMetrics(box->font()).size(Qt::TextShowMnemonic, box->title()).width();
        // The room runs from the title's left edge to the right edge of the box, not just over the
        // title's own rectangle. In a box 200 px wide with the title at 9, that is 191 px.
        report(box, text, "width", needed,
               box->width() - label.left() - hiddenBy(box, root_).width());
    }

    void checkTabBar(QTabBar* bar) {
        const QSize hidden = hiddenBy(bar, root_);
        // What the ancestors hide is taken off the right end of the bar.
        const QRect shown(0, 0, bar->width() - hidden.width(), bar->height());
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            const QString raw = bar->tabText(i);
            const QString text = shownMenuText(raw);
            // An elided tab whose tooltip is its whole raw text passes, as in elidesOnPurpose(),
            // but without a log line. With eliding switched off the tooltip makes no difference.
            if (text.isEmpty() || (bar->elideMode() != Qt::ElideNone && bar->tabToolTip(i) == raw))
                continue;
            QStyleOptionTab option;
            option.initFrom(bar);
            option.shape = bar->shape();
            option.text = raw;
            option.icon = bar->tabIcon(i);
            option.iconSize = bar->iconSize();
            option.rect = bar->tabRect(i);
            option.documentMode = bar->documentMode();
            const QRect room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
            // The part of the tab beyond the visible bar. A tab 90 px wide at x = 150 in a bar
            // showing 200 px loses 40 px, which come off its text room.
            const int cut = option.rect.width() - (option.rect & shown).width();
            const int needed = QFontMetrics(bar->font()).size(Qt::TextShowMnemonic, raw).width();
            report(objectPath(bar, root_) + QStringLiteral("/tab[%1]").arg(i), text, "width",
                   needed, room.width() - cut);
        }
    }

    // The chosen item of a combo box that cannot be edited, in the field the style draws it in.
    void checkComboBox(QComboBox* combo) {
        const QString text = combo->currentText();
        if (combo->isEditable() || text.isEmpty() || elidesOnPurpose(combo, text))
            return;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.currentText = text;
        option.currentIcon = combo->itemIcon(combo->currentIndex());
        option.iconSize = combo->iconSize();
        option.frame = combo->hasFrame();
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        // Plain advance without the mnemonic flag, so an "&" in an item counts as a character to
        // be drawn.
        int needed = QFontMetrics(combo->font()).horizontalAdvance(text);
        if (!option.currentIcon.isNull())
            needed += option.iconSize.width() + 4;
        report(combo, text, "width", needed, field.width() - hiddenBy(combo, root_).width());
    }

    void checkMenuBar(QMenuBar* bar) {
        for (QAction* action : bar->actions()) {
            if (!action->isVisible() || action->isSeparator())
                continue;
            // An entry that lies partly or wholly outside the bar keeps only the width inside it,
            // down to 0, and is therefore reported.
            const QRect place = bar->actionGeometry(action) & bar->rect();
            const int needed =
                QFontMetrics(bar->font()).size(Qt::TextShowMnemonic, action->text()).width();
            // An entry the bar has no room for goes into its extension menu.
            report(objectPath(bar, root_) + QStringLiteral("/entry"), shownMenuText(action->text()),
                   "width", needed, place.width());
        }
    }

    // Not owned; it has to stay alive while run() walks the tree.
    QWidget* root_;
    std::vector<Clipped> found_;
};

} // namespace

// Findings come in the order of the walk, a widget before its children. An empty result means that
// no checked text was too large.
std::vector<Clipped> clippedTexts(QWidget* root) {
    return Finder(root).run();
}

QString describe(const std::vector<Clipped>& clipped, const QString& window,
                 const QString& language) {
    QStringList lines;
    // A line reads: main | QDialog/QLabel[1] | de_DE | "Sprache:" needs 80 px of width, has 70. An
    // empty list gives an empty string.
    for (const Clipped& c : clipped)
        lines << QStringLiteral("%1 | %2 | %3 | \"%4\" needs %5 px of %6, has %7")
                     .arg(window, c.path, language, c.text)
                     .arg(c.needed)
                     .arg(c.measure)
                     .arg(c.given);
    return lines.join(QLatin1Char('\n'));
}

} // namespace fit
