#pragma once

// Finds the texts that a window cuts off: every visible label, button, group box title, tab,
// combo box choice and menu bar entry whose text needs more room than the widget gives it,
// measured with the widget's own font and style.

#include <QString>
#include <vector>

class QWidget;

namespace fit {

struct Clipped {
    QString path;    // the widget's object path inside the window
    QString text;    // the text as shown
    QString measure; // "width" or "height"
    int needed = 0;  // pixels
    int given = 0;   // pixels
};

// The cut-off texts of root and of every visible widget in it. A text elided on purpose,
// whose widget carries the whole text as tooltip, is not cut off.
std::vector<Clipped> clippedTexts(QWidget* root);

// One line per cut-off text, naming the window and the language.
QString describe(const std::vector<Clipped>& clipped, const QString& window,
                 const QString& language);

} // namespace fit
