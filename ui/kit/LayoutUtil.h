#pragma once

#include "appcore/MessageCatalog.h"

#include <QBoxLayout>
#include <QString>
#include <initializer_list>

class QEvent;
class QFont;
class QWidget;

// Small layout builders shared by the dialogs. Every new layout and widget belongs to the
// layout or widget it is put into.

// Fixes every widget to the largest sizeHint().width() among them; a null entry ends the list.
void setSameWidth(std::initializer_list<QWidget*> widgets);
// A box-shaped QFrame laid into parent with an outer layout of direction dir; returns the
// frame's own inner layout of direction dir.
QBoxLayout* createFramedLayout(QWidget* parent, QBoxLayout::Direction dir);
// A left-to-right layout without parent holding a, then b.
QBoxLayout* createBoxLayout(QWidget* a, QWidget* b);
// A left-to-right layout holding a new label with text, then w.
QBoxLayout* createLabelLayout(const QString& text, QWidget* w);
// A left-to-right layout, itself centred, holding w.
QBoxLayout* createCenterLayout(QWidget* w);

// The entry text that shows text as it is in a menu: every "&" doubled, so that none is taken
// for the mark of a shortcut key (a file named "R&D.stl" would show as "RD.stl").
QString literalMenuText(const QString& text);
// The text as a button or menu shows it: the "&" marking a shortcut key dropped, "&&" as "&".
QString shownMenuText(const QString& text);

// The width of text in font in whole pixels, rounded up: a glyph of a fallback font may
// advance by a fraction, and a room of the rounded-down width would break or cut the text.
int textAdvance(const QFont& font, const QString& text);
// The lines of text with its words wrapped at width, as a label or button lays them out; a
// "\n" starts a new line.
QStringList wrappedLines(const QString& text, const QFont& font, int width);

// Whether the event takes the mouse from a widget without a leave event surely following: Qt
// sends one on a modal window or a hide only to the widget it last saw under the mouse.
bool losesMouse(const QEvent* event);

// The catalog text followed by ":", as the caption of a row shows it.
QString caption(MsgId text);
// An information box without parent: the catalog text under the title "Information", with Ok.
void showInformation(MsgId text);
