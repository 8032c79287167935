#pragma once

#include <QWidget>

class ElideLabel;
class IntValidator;
class QLineEdit;
class QSlider;

// The layer chooser at the left edge of the G-code preview: a vertical slider and a number
// field that pick the highest layer drawn.
class GlayerWgt : public QWidget {
    Q_OBJECT

public:
    GlayerWgt();
    ~GlayerWgt() override;

public slots:
    void onLayerChanged();
    void onUiModeChanged(int mode);

private:
    ElideLabel* label_;
    QSlider* slider_;
    QLineEdit* edit_;
    IntValidator* validator_;
};
