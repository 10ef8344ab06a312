// The main frame's commands: menus, toolbars, tooltips, accelerators, enable rules, routing and
// the view toggles.

#include "shell_fixture.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>

using namespace platform;
using namespace platform::cmd;

// Sends a key press the way the platform does, shortcut map first (as QTest does).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString &text, bool autorep, ushort count);

// Offers the key to the shortcut map first and sends it to the widget only if no shortcut took it.
// Sending the event straight to the widget would bypass the accelerators, and the tests could not
// tell a command from typed text.
static void pressKey(QWidget *target, int key, Qt::KeyboardModifiers mods, const QString &text)
{
    if (qt_sendShortcutOverrideEvent(target, 0, key, mods, text, false, 1))
        return;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
}

// Flattens a menu into pairs of command id and text, in display order. A separator becomes 0 with
// an empty text, so its position is compared along with the items.
static QList<std::pair<int, QString>> menuItems(QMenu *menu)
{
    QList<std::pair<int, QString>> items;
    for (QAction *a : menu->actions())
        items.append({a->isSeparator() ? 0 : a->data().toInt(), a->isSeparator() ? QString() : a->text()});
    return items;
}

// The File and View menus are compared by id and text, the others by id alone. The texts include
// the tab and the shortcut shown beside an item, so changing either fails the comparison.
TEST_F(ShellTest, MenusCarryEveryItemInOrder)
{
    const QList<QAction *> popups = frame->m_wndMenuBar->actions();
    QStringList titles;
    for (QAction *a : popups)
        titles << a->text();
    EXPECT_EQ(titles, QStringList({QStringLiteral("文件(&F)"), QStringLiteral("编辑(&E)"), QStringLiteral("视图(&V)"),
                                   QStringLiteral("设置(&S)"), QStringLiteral("下载(&C)"), QStringLiteral("调试(&T)"),
                                   QStringLiteral("帮助(&H)")}));
    const QList<std::pair<int, QString>> file = {
        {57600, QStringLiteral("新建项目(&N)\tCtrl+N")}, {57601, QStringLiteral("打开项目(&O)...\tCtrl+O")},
        {32893, QStringLiteral("关闭项目(&C)")},         {57603, QStringLiteral("保存(&S)\tCtrl+S")},
        {57604, QStringLiteral("另存为(&A)...")},        {0, QString()},
        {32816, QStringLiteral("删除当前画面")},         {32818, QStringLiteral("当前画面添加进工程")},
        {0, QString()},                                  {57665, QStringLiteral("退出(&X)")},
    };
    EXPECT_EQ(menuItems(popups[0]->menu()), file);
    const QList<std::pair<int, QString>> view = {
        {59392, QStringLiteral("标准工具栏(&T)")}, {32838, QStringLiteral("控件工具栏(&K)")}, {0, QString()},
        {133, QStringLiteral("工程管理框(&G)")},   {32820, QStringLiteral("信息输出框(&B)")}, {0, QString()},
        {59393, QStringLiteral("状态栏(&S)")},
    };
    EXPECT_EQ(menuItems(popups[2]->menu()), view);
    QList<int> ids;
    for (const auto &[id, text] : menuItems(popups[1]->menu()))
        ids << id;
    EXPECT_EQ(ids, QList<int>({57643, 57644, 0, 32962, 57635, 57634, 57637, 32778, 0, 32806, 0, 32847, 32848, 0,
                               32883, 32884, 32885, 32886, 32887, 32888, 32890, 32966, 32968, 0, 32905}));
    // The four remaining menus are joined into one list. Its zeros are separators inside a menu;
    // the border between two menus leaves no mark.
    ids.clear();
    for (int i = 3; i < 7; ++i)
        for (const auto &[id, text] : menuItems(popups[i]->menu()))
            ids << id;
    EXPECT_EQ(ids, QList<int>({32830, 32814, 32877, 32878, 32892, 32907, 32973, 32811, 32913, 0, 32902, 32863, 32895,
                               32915, 32865, 0, 32922, 57664}));
    EXPECT_EQ(popups[6]->menu()->actions()[0]->text(), QStringLiteral("关于 QK7700Builder(&A)..."));
}

// Checks both toolbars by command id, with 0 for a separator, then a sample of tooltips and the
// icon of every button. Tooltips are read from the command's action, the same place the status bar
// prompt comes from.
TEST_F(ShellTest, ToolbarsCarryTheirButtonsAndTooltips)
{
    auto buttons = [](QToolBar *bar) {
        QList<int> ids;
        for (QAction *a : bar->actions())
            ids << (a->isSeparator() ? 0 : a->data().toInt());
        return ids;
    };
    EXPECT_EQ(buttons(frame->m_wndToolBar),
              QList<int>({57600, 57601, 32815, 32921, 0, 32779, 32780, 57603, 32814, 32816, 32818, 0, 32810, 32811, 0,
                          57643, 57644, 0, 57635, 57634, 57637, 32778, 0, 32883, 32884, 32885, 32886, 32887, 32888,
                          32890, 32966, 32968, 0, 32894, 32905}));
    EXPECT_EQ(buttons(frame->m_wndControlToolBar),
              QList<int>({32802, 32803, 32871, 32799, 32800, 32801, 32807, 32795, 32797, 32872, 32882, 32891, 32974, 0,
                          32899, 32900, 0, 32786, 32787, 32788, 32790, 0, 32789, 32791, 32792}));
    const std::pair<int, const char *> tips[] = {
        {57600, "创建新项目(New Project)"}, {32921, "打开项目内所有画面(Open All Page)"},
        {32815, "全部保存(Save All)"},      {32816, "删除当前画面(Delete Page)"},
        {57644, "恢复上次撤消的操作(redo)"}, {32968, "纵向等间距(EquipartitionV)"},
        {32905, "将当前画面生成BMP文件(convert into BMP)"}, {32803, "字按钮(Byte Button)"},
        {32900, "预显框(Pre show box)"},    {32792, "面板(Panel)"},
    };
    for (const auto &[id, tip] : tips)
        EXPECT_EQ(frame->m_pCommands->action(id)->toolTip(), QString::fromUtf8(tip)) << id;
    // Separators carry no icon, so they are left out. The id is printed on failure because the
    // loop runs over both bars.
    for (QAction *a : frame->m_wndToolBar->actions() + frame->m_wndControlToolBar->actions())
        if (!a->isSeparator())
            EXPECT_FALSE(a->icon().isNull()) << a->data().toInt();
    // A menu-only command shows its prompt in the status bar.
    EXPECT_EQ(frame->m_pCommands->action(32806)->statusTip(), QString::fromUtf8("查看图元属性"));
    // One pane in the status bar.
    EXPECT_EQ(frame->m_wndStatusBar->findChildren<QLabel *>().size(), 1);
}

// Goes through three states: no project open, a project of each series 0 to 5, and then a command
// that really runs. Enabling is asked for again after each change, so the rules must follow the
// current application state.
TEST_F(ShellTest, EnableRulesFollowTheProjectAndTheSeries)
{
    const QList<int> projectCommands = {32893, 32921, 32815, 32779, 32780, 32830, 32877, 32878, 32892,
                                        32907, 32973, 32810, 32811, 32902, 32915, 32865};
    const QList<int> always = {57600, 57601, 32913, 32863, 32895, 32922, 57664};
    // Connect every subsystem's handler, as the subsystems do when they are built.
    int ran = 0;
    // A command without a handler is disabled whatever its rule says, so the gaps are filled
    // first. Handlers already connected stay in place, because the last step needs the real one of
    // 32915.
    for (int id : projectCommands + always)
        if (!theApp().HasHandler(id))
            theApp().ConnectCommand(id, [&ran] { ++ran; });
    for (int id : projectCommands)
        EXPECT_FALSE(Enabled(id)) << id;
    for (int id : always)
        EXPECT_TRUE(Enabled(id)) << id;
    // Execute has to apply the enable rule itself: with no project open it returns false, and the
    // counter shows that none of the handlers added above ran.
    EXPECT_FALSE(frame->m_pCommands->Execute(32810));
    EXPECT_EQ(ran, 0);

    for (int series = 0; series < 6; ++series) {
        NewProject({.name = QStringLiteral("S%1").arg(series), .series = series});
        // 32865 is left out here because it depends on the series as well as on an open project.
        // It is enabled for 0 and 2 and disabled for 1, 3, 4 and 5.
        for (int id : projectCommands)
            if (id != 32865)
                EXPECT_TRUE(Enabled(id)) << id;
        EXPECT_EQ(Enabled(32865), series == 0 || series == 2) << series;
    }
    // Linked debugging runs its dialog once a project is open (the scripted ui cancels it).
    const qsizetype before = ui.dialogsRun.size();
    EXPECT_TRUE(frame->m_pCommands->Execute(32915));
    EXPECT_EQ(ui.dialogsRun.size(), before + 1);
}

// An open project is not enough for these commands. Their handlers belong to a page view, and with
// no page open the routing finds none, which disables them.
TEST_F(ShellTest, EditorCommandsNeedAPageView)
{
    NewProject();
    // Editor commands without a page view have no handler.
    for (int id : {57643, 57644, 32778, 57603})
        EXPECT_FALSE(Enabled(id)) << id;
}

// With a page open, the same Save command that is disabled without one finds its handler in the
// page frame.
TEST_F(ShellTest, CommandsRouteToThePageFrameBeforeTheApplication)
{
    NewProject();
    QueuePage(0u, QStringLiteral("Main"));
    theApp().OnNewPage();
    ASSERT_EQ(Frames().size(), 1);
    EXPECT_TRUE(Enabled(ID_FILE_SAVE));
    const QString path = theApp().PageFilePath(QStringLiteral("Main"));
    // Creating the page has already written its file. Removing it first means that the file read
    // below can only come from the Save command; a page without controls takes 71 bytes.
    QFile::remove(path);
    EXPECT_TRUE(frame->m_pCommands->Execute(ID_FILE_SAVE));
    EXPECT_EQ(ReadAll(path).size(), 71);

    // Closing a modified page asks; Cancel keeps it open.
    Frames()[0]->GetDocument()->SetModifiedFlag(true);
    // The answer must be queued before close() is called, since the question is asked and answered
    // inside that call. Cancel makes close() return false, and the frame stays in the list.
    ui.answers.push_back(ui::IDCANCEL);
    EXPECT_FALSE(Frames()[0]->close());
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("是否保存对 Main.kvx 的更改?"));
    EXPECT_EQ(Frames().size(), 1);
}

// Each toggle must switch both the widget and the check mark of its action, so that the menu never
// disagrees with what is on screen.
TEST_F(ShellTest, ViewTogglesShowAndCheck)
{
    // A child widget does not count as visible while its window is hidden, so without this the
    // first check would fail for every bar and pane.
    frame->show();
    const struct { int id; QWidget *w; } toggles[] = {
        {ID_VIEW_TOOLBAR, frame->m_wndToolBar},         {ID_VIEW_CONTROL_TOOLBAR, frame->m_wndControlToolBar},
        {ID_VIEW_FILEVIEW, frame->m_wndProjectPane},    {ID_VIEW_OUTPUTWND, frame->m_wndOutput},
        {ID_VIEW_STATUS_BAR, frame->m_wndStatusBar},
    };
    for (const auto &t : toggles) {
        ASSERT_TRUE(t.w->isVisible()) << t.id;
        frame->m_pCommands->Execute(t.id);
        EXPECT_FALSE(t.w->isVisible()) << t.id;
        EXPECT_FALSE(frame->m_pCommands->action(t.id)->isChecked()) << t.id;
    }
    // A second round, not a second toggle in the first loop: all five are hidden together before
    // any comes back, so each must return while the others are still hidden or just restored.
    for (const auto &t : toggles) {
        frame->m_pCommands->Execute(t.id);
        EXPECT_TRUE(t.w->isVisible()) << t.id;
        EXPECT_TRUE(frame->m_pCommands->action(t.id)->isChecked()) << t.id;
    }
}

// Lines are appended as they come. A repeated line is not merged and an empty one is not dropped,
// so three calls give three entries, counted from 0.
TEST_F(ShellTest, OutputPaneAddsPlainLines)
{
    COutputWnd *out = frame->m_wndOutput;
    EXPECT_EQ(out->m_wndTabs->tabText(0), QStringLiteral("Build"));
    out->AddBuildString(QStringLiteral("1>x"));
    out->AddBuildString(QStringLiteral("1>x"));
    out->AddBuildString(QString());
    ASSERT_EQ(out->m_wndOutputBuild->GetCount(), 3);
    EXPECT_EQ(out->m_wndOutputBuild->GetText(1), QStringLiteral("1>x"));
    EXPECT_EQ(out->m_wndOutputBuild->GetText(2), QString());
}

// Shift+Z and Delete are both commands and ordinary editing keys. Which of the two they are
// depends on the focus: in the page they run redo and delete, in an edit field they belong to the
// text.
TEST_F(ShellTest, ShiftZAndDeleteActInThePageButNotInEditFields)
{
    NewProject();
    QueuePage(0u, QStringLiteral("Main"));
    theApp().OnNewPage();
    frame->show();
    // Shortcuts are matched against the active window and its focus, so the frame has to be active
    // before a key is sent.
    QApplication::setActiveWindow(frame);
    int redo = 0, del = 0;
    // The page view is the first target of both commands; counting handlers stand in for its own.
    auto *pageView = dynamic_cast<platform::CommandTarget *>(Frames()[0]->widget());
    ASSERT_NE(pageView, nullptr);
    pageView->OnCommand(ID_EDIT_REDO, [&redo] { ++redo; });
    // A new page has nothing to redo or delete, so the commands are enabled by hand here. A
    // disabled command would not run its handler, and the counters would stay at 0.
    pageView->OnUpdate(ID_EDIT_REDO, [](platform::CCmdUI &ui) { ui.Enable(); });
    pageView->OnCommand(ID_EDIT_DELETE, [&del] { ++del; });
    pageView->OnUpdate(ID_EDIT_DELETE, [](platform::CCmdUI &ui) { ui.Enable(); });

    QWidget *view = Frames()[0]->widget();
    view->setFocus();
    pressKey(view, Qt::Key_Z, Qt::ShiftModifier, QStringLiteral("Z"));
    pressKey(view, Qt::Key_Delete, Qt::NoModifier, QString());
    EXPECT_EQ(redo, 1);
    EXPECT_EQ(del, 1);
    // The modifiers must match exactly. With Ctrl held as well, the key is not the redo shortcut,
    // and the counter stays at 1.
    pressKey(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QString());
    EXPECT_EQ(redo, 1);

    // Typing in an edit field of a pane: the keys reach the field.
    auto *edit = new QLineEdit(frame->m_wndOutput);
    edit->show();
    edit->setFocus();
    pressKey(edit, Qt::Key_Z, Qt::ShiftModifier, QStringLiteral("Z"));
    pressKey(edit, Qt::Key_Delete, Qt::NoModifier, QString());
    // The counters keep their values from the page, so neither key ran a command. The field shows
    // "Z" because the letter was typed, and Delete with the caret behind it has nothing to remove.
    EXPECT_EQ(redo, 1);
    EXPECT_EQ(del, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("Z"));
    delete edit;
}
