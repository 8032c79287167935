#include "ui/kit/ProgressBar.h"

ProgressBar::ProgressBar() {
    // The two rules are kept apart by nineteen blanks, as the style sheet has always been
    // written.
    setStyleSheet("QProgressBar {text-align:center; border: 1px solid grey; border-radius: 0px;}"
                  "                   "
                  "QProgressBar::chunk {background-color: #3add36; width: 1px;}");
}
