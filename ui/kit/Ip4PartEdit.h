#pragma once

#include "ui/kit/IntValidator.h"

#include <QLineEdit>

// One number of an Ip4Edit: a frameless, centred field for 0 to its maximum. It asks its
// neighbours to take the cursor when it reaches an edge, and to take the input when it can
// hold no further digit or a dot is typed.
class _Ip4PartEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit _Ip4PartEdit(int max);

    // Takes text only when the validator finds it acceptable; returns whether it did.
    bool setTextChecked(const QString& text);

signals:
    void curToEnd();
    void curToHome();
    void curToNext();
    void curToPre();
    void textFinished();

public slots:
    // Focus with the cursor at the start.
    void curInHead();
    // Focus with the cursor at the end.
    void curInLast();
    // Focus with the whole text selected, after an automatic advance: the next dot typed is
    // swallowed rather than advancing again.
    void select();
    void onTextEdited(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool advanceOnDot = true;
    IntValidator validator_;
};
