#pragma once
// An up-down control shown as its two arrow buttons only: the number belongs to the edit beside
// it. The spin box underneath keeps the position and the range and takes the arrow keys.

#include <QSpinBox>

namespace platform
{

class ArrowSpin : public QSpinBox
{
  public:
    // `arrowWidth`: the width of the pair of arrow buttons, in pixels.
    explicit ArrowSpin(int arrowWidth, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent *event) override;
    // Nothing of the spin box itself: the arrow buttons are all there is to see.
    void paintEvent(QPaintEvent *) override {}

  private:
    QWidget *m_arrows = nullptr;
    int m_arrowWidth;
};

} // namespace platform
