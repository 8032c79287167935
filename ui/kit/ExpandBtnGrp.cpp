/*
 * Passes readiness from one button to the others: addButton() ties each button's readyed signal to
 * onReady(), which calls setReady() on the rest. As setReady() emits nothing, the signal does not
 * travel round in circles.
 */
#include "ui/kit/ExpandBtnGrp.h"

#include "ui/kit/ImgExpandBtn.h"

ExpandBtnGrp::ExpandBtnGrp() = default;

void ExpandBtnGrp::addButton(ImgExpandBtn* b) {
    // Qt would take b out of its former group without cutting that group's connection.
    if (auto* former = qobject_cast<ExpandBtnGrp*>(b->group()))
        former->removeButton(b);
    b->setReady(b->isChecked());
    connect(b, &ImgExpandBtn::readyed, this, &ExpandBtnGrp::onReady);
    QButtonGroup::addButton(b);
}

void ExpandBtnGrp::removeButton(ImgExpandBtn* b) {
    // Otherwise a button that has left would still change the readiness of those remaining.
    disconnect(b, nullptr, this, nullptr);
    QButtonGroup::removeButton(b);
}

void ExpandBtnGrp::onReady(bool ready) {
    const QObject* from = sender();
    for (QAbstractButton* button : buttons()) {
        auto* b = qobject_cast<ImgExpandBtn*>(button);
        // In a direct call sender() is null, so no button is left out.
        if (b && b != from)
            b->setReady(ready);
    }
}
