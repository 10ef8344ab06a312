/*
 * Lays out the pointer's geometry and rotation settings and keeps the spin buttons, the same-size
 * box and the inherited values in step. OnInitDialog copies the values into the widgets and gives
 * each spin button its limits. After that, a spin move or a click on the box goes straight into
 * the values. Text typed in the edits is not stored here; the owning dialog reads it when OK is
 * pressed.
 */
#include "props/buttons/zhizhenyibanwaixingdlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using namespace props::sheet;

CZhizhenYibanWaixingDlg::CZhizhenYibanWaixingDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    form.beginGroup(QStringLiteral("左上角坐标"), 0, 0);
    m_editX = form.edit(QStringLiteral("X:"), 0);
    m_editY = form.edit(QStringLiteral("Y:"), 1);
    form.endGroup();
    form.beginGroup(QStringLiteral("尺寸"), 0, 1);
    m_editWidth = form.edit(QStringLiteral("宽:"), 0);
    m_editHeight = form.edit(QStringLiteral("高:"), 1);
    m_checkSameSize = form.check(QStringLiteral("同图片大小"), 2);
    form.endGroup();
    form.beginGroup(QStringLiteral("指针旋转中心"), 1, 0);
    m_editCentreX = form.edit(QStringLiteral("Centre_X:"), 0);
    m_editCentreY = form.edit(QStringLiteral("Centre_Y:"), 1);
    form.endGroup();
    form.beginGroup(QStringLiteral("设置"), 1, 1, 2, 1);
    m_editStartAngle = form.spinEdit(QStringLiteral("起始旋转角度:"), 0, 0, &m_spinStartAngle);
    m_editEndAngle = form.spinEdit(QStringLiteral("终止旋转角度:"), 1, 0, &m_spinEndAngle);
    m_editAngleStep = form.spinEdit(QStringLiteral("△旋转角度:"), 2, 0, &m_spinAngleStep);
    // A unit beside its field: kept on one line.
    form.note(QStringLiteral("(x 1°)"), 2, 2, 1)->setWordWrap(false);
    m_editStartValue = form.spinEdit(QStringLiteral("起始角度对应变量:"), 3, 0, &m_spinStartValue);
    m_editEndValue = form.spinEdit(QStringLiteral("终止角度对应变量:"), 4, 0, &m_spinEndValue);
    form.endGroup();
    form.stretch(3);
    form.finish();

    // The member is flipped first and the box is then set from it, so the stored flag decides what
    // is shown. While the flag is on, width and height cannot be edited, though their texts stay
    // in place.
    connect(m_checkSameSize, &QCheckBox::clicked, this, [this] {
        m_bSameSize = !m_bSameSize;
        m_checkSameSize->setChecked(m_bSameSize);
        enableAll({m_editWidth, m_editHeight}, !m_bSameSize);
    });
    connect(m_spinStartAngle, &SpinButton::moved, this, [this](int pos) { m_nStartAngle = pos; });
    connect(m_spinEndAngle, &SpinButton::moved, this, [this](int pos) { m_nEndAngle = pos; });
    // The cast to unsigned relies on the range set in OnInitDialog, whose lower limit is 1, so a
    // position of zero or below is not expected.
    connect(m_spinAngleStep, &SpinButton::moved, this, [this](int pos) { m_nAngleStep = unsigned(pos); });
    connect(m_spinStartValue, &SpinButton::moved, this, [this](int pos) { m_nStartValue = pos; });
    connect(m_spinEndValue, &SpinButton::moved, this, [this](int pos) { m_nEndValue = pos; });
}

void CZhizhenYibanWaixingDlg::OnInitDialog()
{
    m_checkSameSize->setChecked(m_bSameSize);
    m_editX->setText(QString::number(m_nX));
    m_editY->setText(QString::number(m_nY));
    m_editCentreX->setText(QString::number(m_nCentreX));
    m_editCentreY->setText(QString::number(m_nCentreY));
    m_editHeight->setText(QString::number(m_nHeight));
    m_editWidth->setText(QString::number(m_nWidth));
    // One row for each spin button: its edit, limits and opening value. The start angle stops at
    // 359 while the end angle may reach 360, so a full turn can be given as 0 to 360. The two
    // register values use the signed 16-bit limits, -32768 to 32767.
    const struct {
        SpinButton *spin;
        QLineEdit *edit;
        int lo, hi, value;
    } spins[] = {{m_spinStartAngle, m_editStartAngle, -360, 359, m_nStartAngle},
                 {m_spinEndAngle, m_editEndAngle, -360, 360, m_nEndAngle},
                 {m_spinAngleStep, m_editAngleStep, 1, 360, int(m_nAngleStep)},
                 {m_spinStartValue, m_editStartValue, -32768, 32767, m_nStartValue},
                 {m_spinEndValue, m_editEndValue, -32768, 32767, m_nEndValue}};
    for (const auto &s : spins) {
        // The limits go in before the position, so that the position is set against the final
        // range. The edit text is then written from the same value.
        s.spin->SetRange(s.lo, s.hi);
        s.spin->SetPos(s.value);
        s.edit->setText(QString::number(s.value));
    }
    enableAll({m_editWidth, m_editHeight}, !m_bSameSize);
}
