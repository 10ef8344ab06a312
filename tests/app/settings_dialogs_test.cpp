// The settings dialogs from the keyboard: every field has its label as buddy, Tab walks the
// fields in their order, OK is the default button; and the page rules of the terminal settings.

#include "app/copyhuamiandlg.h"
#include "app/newhuamiandlg.h"
#include "app/setsystembeiguangdlg.h"
#include "app/setsystembotelvdlg.h"
#include "app/setsystemdlg.h"
#include "app/setsystemfenbianlvdlg.h"
#include "app/setsystemkaijidlg.h"
#include "app/velm.h"
#include "support/scriptedui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace
{

// Every edit and list of the dialog is some label's buddy.
void expectBuddies(QWidget *dialog)
{
    QSet<QWidget *> buddies;
    for (QLabel *l : dialog->findChildren<QLabel *>())
        if (l->buddy())
            buddies.insert(l->buddy());
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w))
            EXPECT_TRUE(buddies.contains(w)) << w->metaObject()->className();
    }
}

// The order in which Tab reaches the given widgets, starting from the first.
QList<QWidget *> tabOrder(QWidget *first, const QList<QWidget *> &fields)
{
    QList<QWidget *> order;
    QWidget *w = first;
    for (int guard = 0; guard < 500 && order.size() < fields.size(); ++guard) {
        if (fields.contains(w) && !order.contains(w))
            order << w;
        w = w->nextInFocusChain();
    }
    return order;
}

QPushButton *defaultButton(QWidget *dialog)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->isDefault())
            return b;
    return nullptr;
}

} // namespace

TEST(SettingsDialogs, KeyboardAndLabels)
{
    testsupport::ScriptedUi ui;
    CVELMApp::resetInstance();
    theApp().m_strProjectFile = "/nonexistent/p.kvgc";

    CNewHuamianDlg page;
    page.OnInitDialog();
    expectBuddies(&page);
    const QList<QWidget *> pageFields{page.m_editName,   page.m_editNumber, page.m_radNormal,
                                      page.m_cmbRefresh, page.m_stcBack,    page.m_stcFore};
    EXPECT_EQ(tabOrder(page.m_editName, pageFields), pageFields);
    ASSERT_TRUE(defaultButton(&page));
    EXPECT_EQ(defaultButton(&page)->text(), QStringLiteral("确定"));

    CCopyHuamianDlg copy;
    expectBuddies(&copy);
    ASSERT_TRUE(defaultButton(&copy));
    EXPECT_EQ(defaultButton(&copy)->text(), QStringLiteral("确定"));

    CSetSystemDlg settings;
    settings.OnInitDialog();
    expectBuddies(&settings);
    EXPECT_EQ(defaultButton(&settings)->text(), QStringLiteral("确定"));
    EXPECT_EQ(settings.m_tab->count(), 4);
    EXPECT_EQ(settings.m_tab->tabText(0), QStringLiteral("系列与分辨率  "));
    EXPECT_EQ(settings.m_tab->tabText(3), QStringLiteral("波特率与视频  "));
    EXPECT_EQ(settings.m_tab->currentIndex(), 1);
    auto *f = settings.m_dlgFenbianlv;
    const QList<QWidget *> fields{f->m_cmbSeries,     f->m_cmbFlash,     f->m_cmbColor,
                                  f->m_cmbResolution, f->m_chkRotate180, f->m_chkPortrait};
    EXPECT_EQ(tabOrder(f->m_cmbSeries, fields), fields);
    auto *b = settings.m_dlgBeiguang;
    const QList<QWidget *> light{b->m_editWorkBrightness, b->m_editSaverBrightness, b->m_editSaverTime,
                                 b->m_cmbBuzzerMode, b->m_editBuzzerTime};
    EXPECT_EQ(tabOrder(b->m_editWorkBrightness, light), light);
    // The missing project file was reported while the start-page list was built.
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("无法找到/nonexistent/p.kvgc")});
    CVELMApp::resetInstance();
}

TEST(SettingsDialogs, PageRules)
{
    testsupport::ScriptedUi ui;
    CVELMApp::resetInstance();
    CSetSystemDlg dlg;
    dlg.m_settings.m_nResolution = 3;
    dlg.m_settings.m_bPortrait = true;
    dlg.m_settings.m_b485Port = false;
    dlg.m_settings.m_nPortMode = 1;
    dlg.m_settings.m_nSaverTime = 6;
    dlg.OnInitDialog();

    // Portrait shows the resolution's size exchanged; a new resolution shows its own size.
    auto *f = dlg.m_dlgFenbianlv;
    EXPECT_EQ(f->m_editWidth->text(), "480");
    EXPECT_EQ(f->m_editHeight->text(), "800");
    emit f->m_cmbResolution->activated(16);
    EXPECT_EQ(dlg.m_settings.m_nResolution, 16);
    EXPECT_EQ(f->m_editWidth->text(), "768");

    // Without the 485 port the serial mode is RS422 and locked.
    auto *p = dlg.m_dlgBotelv;
    EXPECT_EQ(dlg.m_settings.m_nPortMode, 0);
    EXPECT_FALSE(p->m_cmbPortMode->isEnabled());
    p->m_chk485->click();
    EXPECT_TRUE(dlg.m_settings.m_b485Port);
    EXPECT_TRUE(p->m_cmbPortMode->isEnabled());

    // Touch screen off forces "不显示鼠标" and locks the mouse list; on unlocks it.
    auto *k = dlg.m_dlgKaiji;
    emit k->m_cmbTouch->activated(1);
    EXPECT_EQ(dlg.m_settings.m_nTouchOff, 1);
    EXPECT_EQ(dlg.m_settings.m_nMouseOff, 1);
    EXPECT_FALSE(k->m_cmbMouse->isEnabled());
    emit k->m_cmbTouch->activated(0);
    EXPECT_TRUE(k->m_cmbMouse->isEnabled());

    EXPECT_EQ(dlg.m_dlgBeiguang->m_editSaverTime->text(), "6");
}
