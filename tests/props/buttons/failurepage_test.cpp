// A failing field on a page that was prepared for other settings than those OK checked (a data
// type or a switching mode changed after the page was last shown): the page comes to the front
// as its tab would show it, so the field can take the focus and its labels match the message.

#include "buttonsfixture.h"

#include "props/buttons/tupianqiehuandlg.h"
#include "props/buttons/zianniudlg.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

using namespace props::buttons;
using buttonstest::ButtonsTest;

namespace
{

StateRows rows(int n)
{
    StateRows r;
    for (int i = 0; i < n; ++i)
        r.append(std::make_shared<CKongjianZhuangtaiGraph>(0, QStringLiteral("p%1.bmp").arg(i)));
    return r;
}

void choose(QComboBox *combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

} // namespace

TEST_F(ButtonsTest, WordButtonFailureShowsTheRangeLabelsOfTheCheckedType)
{
    struct Case {
        const char *what;
        int from, to; // data type before and after the change on "外形"
        int32_t min, max;
        const char *message;
        const char *maxLabel;
        bool minFails;
    } const cases[] = {
        {"U16 to U8, max 1000", 2, 0, 0, 1000, "请填写Min-255之间的正整数！", "[Min,255]", false},
        {"U8 to S8, max 200", 0, 1, 0, 200, "请填写Min-127之间的整数！", "[Min, 127]", false},
        {"S16 to U16, min -5", 3, 2, -5, 10, "请填写0-65535之间的正整数！", "[Min, 65535]", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ui.messages.clear();
        CZiAnniuDlg dlg;
        dlg.m_pageName.m_strName = QStringLiteral("字按钮");
        dlg.m_pageState.m_arrState = rows(1);
        dlg.m_pageLook.m_nDataType = c.from;
        dlg.m_pageFunction.m_nMin = c.min;
        dlg.m_pageFunction.m_nMax = c.max;
        dlg.show();
        choose(dlg.m_pageLook.m_comboDataType, c.to);
        dlg.okButton()->click();
        ASSERT_EQ(ui.messageTexts(), QStringList{QString::fromUtf8(c.message)});
        CZiAnniuYibanFanweiDlg &f = dlg.m_pageFunction;
        EXPECT_EQ(dlg.currentTab(), CZiAnniuDlg::TabFunction);
        EXPECT_EQ(dlg.focusWidget(), c.minFails ? f.m_editMin : f.m_editMax);
        EXPECT_EQ(f.m_labelMaxRange->text(), QString::fromUtf8(c.maxLabel));
        EXPECT_EQ(f.m_nDataTypeCopy, c.to);
        // What was typed stays as it was.
        EXPECT_EQ(f.m_editMax->text(), QString::number(c.max));
    }
}

TEST_F(ButtonsTest, PictureSwitchFailureShowsThePageOfTheCurrentMode)
{
    // Opened in one mode, switched on "一般" to the other, OK pressed without opening the
    // switching page: the failing field is enabled and has the focus.
    {
        CTupianQiehuanDlg dlg;
        dlg.m_nPictureCapacity = 100;
        dlg.m_pageName.m_strName = QStringLiteral("图片切换");
        dlg.m_pageState.m_arrState = rows(2);
        dlg.m_pageTimed.m_nStateCount = 2;
        dlg.m_pageTimed.m_nTime = 0; // as a damaged record may hold it
        dlg.show();
        EXPECT_FALSE(dlg.m_pageTimed.m_editTime->isEnabled());
        dlg.m_pageGeneral.m_radioTimed->click();
        dlg.okButton()->click();
        EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("请填写1-255之间的正整数！")});
        EXPECT_EQ(dlg.currentTab(), CTupianQiehuanDlg::TabTimed);
        EXPECT_TRUE(dlg.m_pageTimed.m_editTime->isEnabled());
        EXPECT_EQ(dlg.focusWidget(), dlg.m_pageTimed.m_editTime);
        EXPECT_EQ(dlg.m_pageTimed.m_editTime->text(), QStringLiteral("0"));
    }
    ui.messages.clear();
    {
        CTupianQiehuanDlg dlg;
        dlg.m_nPictureCapacity = 100;
        dlg.m_pageName.m_strName = QStringLiteral("图片切换");
        dlg.m_pageState.m_arrState = rows(2);
        dlg.m_pageGeneral.m_nMode = 1;
        dlg.m_pageRead.m_nStateCount = 2;
        dlg.m_pageRead.m_nRegType = SwitchWord;
        dlg.m_pageRead.m_nLower = -40000;
        dlg.show();
        EXPECT_FALSE(dlg.m_pageRead.m_editLower->isEnabled());
        dlg.m_pageGeneral.m_radioRead->click();
        dlg.okButton()->click();
        EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("请填写-32768~32767之间的整数！")});
        EXPECT_EQ(dlg.currentTab(), CTupianQiehuanDlg::TabRead);
        EXPECT_TRUE(dlg.m_pageRead.m_editLower->isEnabled());
        EXPECT_EQ(dlg.focusWidget(), dlg.m_pageRead.m_editLower);
        EXPECT_EQ(dlg.m_pageRead.m_editLower->text(), QStringLiteral("-40000"));
    }
}
