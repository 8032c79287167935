/*
 * Offers six fixed views, each button wired straight to a GraphMgr method, and uses the reset
 * signal for the home view. Nothing here depends on a picked model, so the content is shown from
 * the start.
 */
#include "ui/overlay/ViewDlg.h"

#include "appcore/GraphMgr.h"
#include "appcore/MessageCatalog.h"
#include "ui/kit/ElidePushBtn.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ViewDlg::ViewDlg() : EditDlg(MessageCatalog::text(21)) {
    showContent(true);

    GraphMgr* graph = GraphMgr::instance();
    // Three rows of two: Top and Bottom, Left and Right, Front and Back.
    const struct {
        MsgId text;
        void (GraphMgr::*view)();
    } views[] = {{48, &GraphMgr::setTopView},   {49, &GraphMgr::setBottomView},
                 {50, &GraphMgr::setLeftView},  {51, &GraphMgr::setRightView},
                 {52, &GraphMgr::setFrontView}, {53, &GraphMgr::setBackView}};
    auto* layout = new QVBoxLayout;
    layout->setSpacing(8);
    QHBoxLayout* row = nullptr;
    // buttons_ must not be larger than views, which is read with the same index.
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const auto& v = views[i];
        // At i = 2 the first row holds two buttons, so a second row is begun; six buttons fill
        // three rows.
        if (!row || row->count() == 2) {
            row = new QHBoxLayout;
            layout->addLayout(row);
        }
        auto* button = new ElidePushBtn(MessageCatalog::text(v.text), ElidePushBtn::WrapWords);
        row->addWidget(button);
        buttons_[i] = button;
        connect(button, &QPushButton::clicked, graph, v.view);
    }
    layout->addStretch(1);
    setContentLayout(layout);

    connect(this, &EditDlg::reseted, graph, &GraphMgr::setHomeView);
}

ViewDlg::~ViewDlg() = default;
