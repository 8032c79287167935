/*
 * Builds the whole dialog in its constructor, from catalog texts and the version and years defined
 * here. The logo stands left of three text lines inside a frame.
 */
#include "ui/dialogs/AboutDlg.h"

#include "appcore/MessageCatalog.h"
#include "ui/kit/LayoutUtil.h"

#include <QBoxLayout>
#include <QLabel>

namespace {

// Positions in the message catalog: renumbering its entries means changing these too.
constexpr MsgId kCopyrightSign = 1;
constexpr MsgId kTitle = 3;
constexpr MsgId kRights = 213;
constexpr MsgId kVersion = 222;

} // namespace

QString appVersion() {
    return QStringLiteral("3.1.20150615");
}

QString appYears() {
    return QStringLiteral("2026-2026");
}

AboutDlg::AboutDlg(QWidget* parent)
    : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(MessageCatalog::text(kTitle));

    auto* logo = new QWidget;
    logo->setFixedSize(64, 64);
    // The ':' path is looked up in the Qt resources; if the image is not registered there, the 64
    // by 64 area stays blank but keeps its place.
    logo->setStyleSheet(QStringLiteral("background-image:url(':/quenbrisol')"));
    auto* product = new QLabel(QStringLiteral("<font size=6><b>Ulmasquire</b></font>"));
    auto* version =
        new QLabel(QStringLiteral("%1 %2").arg(MessageCatalog::text(kVersion), appVersion()));
    auto* rights = new QLabel(
        QStringLiteral("%1 %2 %3")
            .arg(MessageCatalog::text(kCopyrightSign), appYears(), MessageCatalog::text(kRights)));

    // The outer layout now belongs to the dialog, and what is added to content gets its parent,
    // and so its deletion, through it.
    QBoxLayout* content = createFramedLayout(this, QBoxLayout::LeftToRight);
    content->setSpacing(8);
    content->addWidget(logo);
    auto* lines = new QVBoxLayout;
    lines->setContentsMargins(12, 0, 0, 0);
    lines->addWidget(product);
    lines->addWidget(version);
    lines->addWidget(rights);
    content->addLayout(lines);
}

AboutDlg::~AboutDlg() = default;
