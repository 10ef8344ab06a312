/*
 * Builds the bar's appearance form and decides which controls are usable for the chosen style and
 * the application's current series. OnInitDialog applies the rules to the opening values, and
 * OnSelchangeStyle applies them again when the user picks another style. Two helpers hold the part
 * that depends on the series: one for the background colour in the picture style, one for
 * semi-transparency in the colour style. Both read the series anew at each call.
 */
#include "props/buttons/zhuzhuangtuyibanwaixingdlg.h"

#include "app/velm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace props::sheet;
using namespace props::buttons;

CZhuzhuangtuYibanWaixingDlg::CZhuzhuangtuYibanWaixingDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    form.beginGroup(QStringLiteral("样式"), 0, 0);
    m_comboStyle =
        form.combo(QStringLiteral("样式:"),
                   {QStringLiteral("图片"), QStringLiteral("前景色"), QStringLiteral("不可见")}, 0);
    m_checkSemi = form.check(QStringLiteral("半透明"), 1);
    m_checkSameSize = form.check(QStringLiteral("同图片大小"), 2);
    form.endGroup();
    QGroupBox *mode = form.beginGroup(QStringLiteral("模式"), 0, 1);
    const QString directions[] = {QStringLiteral("从左往右移动"), QStringLiteral("从右往左移动"),
                                  QStringLiteral("从下往上移动"), QStringLiteral("从上往下移动")};
    for (int i = 0; i < 4; ++i) {
        m_radioDirection[i] = new QRadioButton(directions[i], mode);
        // The cast relies on beginGroup giving the box a grid layout. The four radio buttons take
        // rows 0 to 3 across two columns, so the offset and its note start at row 4. The loop
        // index is also the stored direction.
        static_cast<QGridLayout *>(mode->layout())->addWidget(m_radioDirection[i], i, 0, 1, 2);
        connect(m_radioDirection[i], &QRadioButton::clicked, this, [this, i] { m_nDirection = i; });
    }
    m_editOffset = form.spinEdit(QStringLiteral("移动偏移量：  "), 4, 0, &m_spinOffset);
    form.note(QStringLiteral("(0---255)"), 5, 0, 2);
    form.endGroup();
    form.beginGroup(QStringLiteral("颜色"), 1, 0, 1, 2);
    m_swatchBar = form.swatch(QStringLiteral("柱体色:"), &m_crBar, 0);
    m_labelBar = form.lastLabel();
    m_swatchBack = form.swatch(QStringLiteral("背景色:"), &m_crBackground, 1);
    m_labelBack = form.lastLabel();
    form.endGroup();
    form.stretch(2);
    form.finish();
    // The radio buttons are created outside the form helper, so their place in the tab order is
    // set by hand: after the same-size box and before the offset.
    setTabOrder(m_checkSameSize, m_radioDirection[0]);
    for (int i = 1; i < 4; ++i)
        setTabOrder(m_radioDirection[i - 1], m_radioDirection[i]);
    setTabOrder(m_radioDirection[3], m_editOffset);

    connect(m_comboStyle, &QComboBox::activated, this, &CZhuzhuangtuYibanWaixingDlg::OnSelchangeStyle);
    bindCheck(m_checkSemi, &m_bSemiTransparent);
    bindCheck(m_checkSameSize, &m_bSameSize);
    connect(m_spinOffset, &SpinButton::moved, this, [this](int pos) { m_nOffset = unsigned(pos); });
}

// Series 0 and 2 grey the background row, 1 and 3 enable it. With another series number the row
// keeps the state it had, and the colour value is never changed.
void CZhuzhuangtuYibanWaixingDlg::backgroundBySeries()
{
    const int series = theApp().m_nSeries;
    if (series == 0 || series == 2)
        enableAll({m_labelBack, m_swatchBack}, false);
    else if (series == 1 || series == 3)
        enableAll({m_labelBack, m_swatchBack}, true);
}

void CZhuzhuangtuYibanWaixingDlg::semiBySeries()
{
    const int series = theApp().m_nSeries;
    if (series == 0 || series == 2) {
        m_checkSemi->setEnabled(true);
    } else if (series == 1 || series == 3) {
        // Series 1 and 3 do more than grey the box: the stored flag is cleared too, so a bar
        // opened with semi-transparency on loses it here.
        m_bSemiTransparent = false;
        m_checkSemi->setChecked(false);
        m_checkSemi->setEnabled(false);
    }
}

void CZhuzhuangtuYibanWaixingDlg::OnInitDialog()
{
    m_checkSemi->setChecked(m_bSemiTransparent);
    m_checkSameSize->setChecked(m_bSameSize);
    // A direction outside 0 to 3 selects no button here, which also keeps the array index in
    // bounds.
    if (m_nDirection >= 0 && m_nDirection < 4)
        m_radioDirection[m_nDirection]->setChecked(true);
    selectIndex(m_comboStyle, m_nStyle);
    m_spinOffset->SetRange(0, 255);
    m_spinOffset->SetPos(int(m_nOffset));
    m_editOffset->setText(QString::number(m_nOffset));
    switch (m_nStyle) {
    case BarPicture:
        backgroundBySeries();
        // The picture style greys the semi-transparency box but leaves its flag as it was.
        enableAll({m_labelBar, m_swatchBar, m_checkSemi}, false);
        break;
    case BarInvisible:
        enableAll({m_labelBar, m_swatchBar, m_labelBack, m_swatchBack, m_checkSemi}, false);
        break;
    // Styles other than picture and invisible are treated as the colour style on opening.
    default:
        enableAll({m_labelBar, m_swatchBar, m_labelBack, m_swatchBack}, true);
        semiBySeries();
        break;
    }
}

void CZhuzhuangtuYibanWaixingDlg::OnSelchangeStyle(int index)
{
    // Stored before the rules run; the progress bar dialog reads this member to set the picture
    // count.
    m_nStyle = index;
    switch (index) {
    case BarColour:
        enableAll({m_labelBar, m_swatchBar, m_labelBack, m_swatchBack}, true);
        // Same size as the picture has a meaning only with a picture, so leaving that style clears
        // the flag and locks the box. Going back unlocks it but does not restore the flag.
        m_bSameSize = false;
        m_checkSameSize->setChecked(false);
        m_checkSameSize->setEnabled(false);
        semiBySeries();
        break;
    case BarPicture:
        backgroundBySeries();
        enableAll({m_labelBar, m_swatchBar, m_checkSemi}, false);
        m_checkSameSize->setEnabled(true);
        break;
    // Of the three combo entries, the invisible one ends up here: both colour rows and
    // semi-transparency are greyed.
    default:
        enableAll({m_labelBar, m_swatchBar, m_labelBack, m_swatchBack, m_checkSemi}, false);
        m_bSameSize = false;
        m_checkSameSize->setChecked(false);
        m_checkSameSize->setEnabled(false);
        break;
    }
}
