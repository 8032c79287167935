#include "ui/overlay/EditDlg.h"

#include "appcore/MessageCatalog.h"
#include "ui/kit/ElideLabel.h"
#include "ui/kit/ElidePushBtn.h"
#include "ui/kit/ImgPushBtn.h"
#include "ui/kit/LayoutUtil.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const int kSideMargin = 6;

// In a short row the button gives up the style's least width of a labelled button, which is
// no room that its text needs, before it shortens its text.
class _TextButton : public ElidePushBtn {
public:
    explicit _TextButton(const QString& text) : ElidePushBtn(text) {
        // Only a policy that may shrink lets a layout go below the size hint.
        QSizePolicy policy = sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Preferred);
        setSizePolicy(policy);
    }

    QSize minimumSizeHint() const override {
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        option.icon = QIcon();
        const int margins =
            style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, 0), this).width();
        // The text as shown (a shortcut's "&" dropped), measured as the button measures what
        // fits: in whole pixels, rounded up.
        const int needed = margins + textAdvance(font(), shownMenuText(text()));
        const QSize base = QPushButton::minimumSizeHint();
        return {std::min(needed, base.width()), base.height()};
    }
};

} // namespace

EditDlg::EditDlg(const QString& title)
    : OverlayDlg(QColor(15, 100, 180, 96)), titleLabel_(new ElideLabel(title)),
      closeBtn_(new ImgPushBtn(24, 24, ":/menu-close", ":/menu-closePress", ":/menu-closeHover",
                               QString())),
      hintPage_(new QWidget), contentPage_(new QWidget), pages_(new QStackedLayout),
      resetBtn_(new QPushButton(MessageCatalog::text(69))) {
    setFixedSize(207, 265);
    titleLabel_->setStyleSheet("font-size:16px");
    resetBtn_->hide();

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(titleLabel_);
    titleRow->addStretch(1);
    titleRow->addWidget(closeBtn_);

    auto* hint = new QLabel(QString("<style>p{font-size:12px;line-height:20px}</style><p>%1</p>")
                                .arg(MessageCatalog::text(219)));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    auto* hintLayout = new QVBoxLayout(hintPage_);
    hintLayout->addStretch(2);
    hintLayout->addWidget(hint);
    hintLayout->addStretch(4);

    auto* layout = new QVBoxLayout(this);
    // The panel's width is fixed: narrow side margins leave the rows of boxes their room.
    QMargins margins = layout->contentsMargins();
    margins.setLeft(kSideMargin);
    margins.setRight(kSideMargin);
    layout->setContentsMargins(margins);
    layout->addLayout(titleRow);
    layout->addItem(new QSpacerItem(0, 20, QSizePolicy::Minimum, QSizePolicy::Minimum));
    layout->addLayout(pages_);
    layout->addWidget(resetBtn_, 0, Qt::AlignRight);

    pages_->addWidget(hintPage_);
    pages_->addWidget(contentPage_);
    pages_->setCurrentIndex(0);

    connect(closeBtn_, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(resetBtn_, &QPushButton::clicked, this, &EditDlg::reseted);
}

EditDlg::~EditDlg() = default;

void EditDlg::setContentLayout(QLayout* layout) {
    layout->setContentsMargins(0, 0, 0, 0);
    contentPage_->setLayout(layout);
    // As the panel is a dialog, Enter would also press its default button (the last one
    // clicked, Reset or +90, say).
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
}

QDoubleSpinBox* EditDlg::valueBox(int decimals, double minimum, double maximum,
                                  const QString& suffix) {
    auto* box = new QDoubleSpinBox;
    box->setKeyboardTracking(false);
    box->setDecimals(decimals);
    box->setSingleStep(1);
    box->setSuffix(suffix);
    box->setRange(minimum, maximum);
    // As wide as its widest value, whatever the room its row has: a squeezed box cuts the
    // values off behind their first digits.
    box->setSizePolicy(QSizePolicy::Fixed, box->sizePolicy().verticalPolicy());
    return box;
}

QLabel* EditDlg::axisLabel(const QString& name) {
    auto* label = new QLabel(name);
    label->setStyleSheet("font-size:14px;margin:0px;");
    return label;
}

QPushButton* EditDlg::textButton(const QString& text) {
    return new _TextButton(text);
}

QHBoxLayout* EditDlg::axisRow(QLabel* label, std::initializer_list<QWidget*> controls) {
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    for (QWidget* control : controls)
        row->addWidget(control);
    row->addStretch(1);
    return row;
}

void EditDlg::showContent(bool picked) {
    pages_->setCurrentIndex(picked ? 1 : 0);
    resetBtn_->setVisible(picked);
}

bool EditDlg::isContentShown() const {
    return pages_->currentIndex() == 1;
}

void EditDlg::reject() {
    // A box whose value is set again shows that value and forgets the text typed over it.
    for (QDoubleSpinBox* box : findChildren<QDoubleSpinBox*>())
        box->setValue(box->value());
    QDialog::reject();
}

void EditDlg::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    event->accept();
}
