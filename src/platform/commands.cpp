/*
 * Turns command ids into shared QActions and runs them through a chain of targets that is asked
 * for anew at each use. Triggering an action calls Execute, which asks Query whether the id is
 * enabled, runs the first handler found in the route and then refreshes the actions. Query offers
 * one CCmdUI to the targets in order until one of them claims the id. The texts come from a
 * constant table looked up by id. Until setRoute has been called, each id comes out disabled.
 */
#include "platform/commands.h"

#include <QAction>

namespace platform {

bool CommandTarget::DispatchCommand(int id)
{
    const auto it = m_handlers.constFind(id);
    // An empty std::function counts as no handler; calling it would throw std::bad_function_call.
    if (it == m_handlers.constEnd() || !*it)
        return false;
    // Copy: the handler may replace the table (a subsystem connecting itself, a target dying).
    const Handler handler = *it;
    // No member is read after this call, because the target may no longer exist when it returns.
    handler();
    return true;
}

bool CommandTarget::DispatchUpdate(CCmdUI &ui)
{
    const auto rule = m_rules.constFind(ui.m_nID);
    // A rule goes before a handler. CCmdUI starts enabled, so a rule that only calls SetCheck
    // leaves its command enabled.
    if (rule != m_rules.constEnd() && *rule) {
        (*rule)(ui);
        return true;
    }
    if (m_handlers.contains(ui.m_nID)) {
        ui.Enable(true);
        return true;
    }
    // ui is untouched on this path, so the next target in the route starts from the same defaults.
    return false;
}

const QList<CommandInfo> &commandTable()
{
    using namespace cmd;
    // Built on the first call and constant from then on, so the pointers findCommand hands out
    // stay valid. The texts are read back as UTF-8. The ID_TREE_ ids have no row here.
    static const QList<CommandInfo> table = {
        {ID_NEW_PROJECT, "新建项目(&N)\tCtrl+N", "创建新项目(New Project)"},
        {ID_OPEN_PROJECT, "打开项目(&O)...\tCtrl+O", "打开现有项目(Open Project)"},
        {ID_CLOSE_PROJECT, "关闭项目(&C)", "关闭当前项目(Close Project)"},
        {ID_OPEN_ALL_PAGE, "", "打开项目内所有画面(Open All Page)"},
        {ID_SAVE_ALL, "", "全部保存(Save All)"},
        {ID_NEW_PAGE, "", "创建新画面(New Page)"},
        {ID_OPEN_PAGE, "", "打开现有画面(Open Page)"},
        {ID_FILE_SAVE, "保存(&S)\tCtrl+S", "保存当前画面(Save Page)"},
        {ID_FILE_SAVE_AS, "另存为(&A)...", ""},
        {ID_APP_EXIT, "退出(&X)", ""},
        {ID_PAGE_ATTRIBUTE, "画面设置", "打开当前画面属性设置(Page Attribute)"},
        {ID_DELETE_PAGE, "删除当前画面", "删除当前画面(Delete Page)"},
        {ID_ADD_PAGE_TO_PROJECT, "当前画面添加进工程", "将当前画面添加进工程(Add Page in Project)"},
        {ID_PROJECT_SETTINGS, "工程设置", ""},
        {ID_VAR_REGISTER_CONFIG, "变量寄存器配置", ""},
        {ID_STRING_REGISTER_CONFIG, "字符串寄存器配置", ""},
        {ID_WAVE_REGISTER_CONFIG, "波形寄存器配置", ""},
        {ID_USER_FONT_CONFIG, "用户字库配置", ""},
        {ID_MAKE_ART_NUMERALS, "制作艺术数值", ""},
        {ID_COMPILE, "", "编译当前工程(Compile)"},
        {ID_PROJECT_DOWNLOAD, "工程下载", "工程下载进触摸屏(Project Download)"},
        {ID_PRODUCTION_DOWNLOAD, "生产下载", ""},
        {ID_PICTURE_CHANGE, "图片替换", "替换工程内图片(Picture Change)"},
        {ID_ONLINE_DEBUG, "在线调试", "USB调试"},
        {ID_WAVE_DEBUG, "波形调试", "USB联机波形调试"},
        {ID_LINK_DEBUG, "联机调试", "USB联机调试"},
        {ID_DISPLAY_EFFECT, "显示效果", "显示效果预览"},
        {ID_MACRO_COMPILER, "宏指令编译器", "编辑、编译并下载宏指令程序(Macro Compiler)"},
        {ID_APP_ABOUT, "关于 QK7700Builder(&A)...", "关于"},
        {ID_EDIT_UNDO, "撤消(&U)\tCtrl+Z", "撤消上一操作(undo)"},
        {ID_EDIT_REDO, "恢复(&R)\tCtrl+Shift+Z", "恢复上次撤消的操作(redo)"},
        {ID_EDIT_SELECT_ALL, "全选(&A)\tCtrl+A", ""},
        {ID_EDIT_CUT, "剪切(&T)\tCtrl+X", "剪切所选内容，将其放入剪贴板(Cut)"},
        {ID_EDIT_COPY, "复制(&C)\tCtrl+C", "复制所选内容，将其放入剪贴板(Copy)"},
        {ID_EDIT_PASTE, "粘贴(&P)\tCtrl+V", "插入剪贴板内容(Paste)"},
        {ID_EDIT_DELETE, "删除(&D)\tDel", "删除所选内容(Delete)"},
        {ID_CONTROL_PROPERTIES, "图元属性", "查看图元属性"},
        {ID_BRING_TO_TOP, "移至顶层", ""},
        {ID_SEND_TO_BOTTOM, "移至底层", ""},
        {ID_ALIGN_TOP, "顶端对齐", "顶端对齐(Top Alignment)"},
        {ID_ALIGN_BOTTOM, "底端对齐", "底端对齐(Bottom Alignment)"},
        {ID_ALIGN_LEFT, "左对齐", "左对齐(Left Alignment)"},
        {ID_ALIGN_RIGHT, "右对齐", "右对齐(Right Alignment)"},
        {ID_SAME_WIDTH, "宽度相同", "使宽度相同(Same Width)"},
        {ID_SAME_HEIGHT, "高度相同", "使高度相同(Same Height)"},
        {ID_SAME_SIZE, "大小相同", "使大小相同(Same Size)"},
        {ID_EQUAL_SPACING_H, "横向等间距", "横向等间距(EquipartitionH)"},
        {ID_EQUAL_SPACING_V, "纵向等间距", "纵向等间距(EquipartitionV)"},
        {ID_FULL_SCREEN, "", "放大(full screen)"},
        {ID_EXPORT_BMP, "画面生成位图", "将当前画面生成BMP文件(convert into BMP)"},
        {ID_VIEW_TOOLBAR, "标准工具栏(&T)", ""},
        {ID_VIEW_CONTROL_TOOLBAR, "控件工具栏(&K)", ""},
        {ID_VIEW_FILEVIEW, "工程管理框(&G)", ""},
        {ID_VIEW_OUTPUTWND, "信息输出框(&B)", ""},
        {ID_VIEW_STATUS_BAR, "状态栏(&S)", ""},
        {ID_WINDOW_MANAGER, "", ""},
        {ID_HELP_INDEX, "", ""},
        {ID_HELP, "", ""},
        {ID_CONTEXT_HELP, "", ""},
        {ID_DEFAULT_HELP, "", ""},
        {ID_NEXT_PANE, "", ""},
        {ID_PREV_PANE, "", ""},
        {ID_TOOL_BIT_BUTTON, "", "位按钮(Bit Button)"},
        {ID_TOOL_WORD_BUTTON, "", "字按钮(Byte Button)"},
        {ID_TOOL_FUNCTION_BUTTON, "", "功能按钮(Function Button)"},
        {ID_TOOL_PROGRESS, "", "进度条(Progress Bar)"},
        {ID_TOOL_PICTURE_SWITCH, "", "图片切换(Picture Switch)"},
        {ID_TOOL_POINTER, "", "指针(Pointer)"},
        {ID_TOOL_TIME, "", "时间(Time)"},
        {ID_TOOL_NUMBER, "", "数值(Number)"},
        {ID_TOOL_ASCII, "", "ASCII文本(ASCII)"},
        {ID_TOOL_DYNAMIC_TEXT, "", "动态文本(Dynamic Text)"},
        {ID_TOOL_TABLE, "", "表格(Table)"},
        {ID_TOOL_WAVEFORM, "", "波形(Waveform)"},
        {ID_TOOL_QRCODE, "", "二维码(QR Code)"},
        {ID_TOOL_KEY, "", "按键(Key)"},
        {ID_TOOL_PRESHOW, "", "预显框(Pre show box)"},
        {ID_TOOL_LINE, "", "直线(Line)"},
        {ID_TOOL_RECTANGLE, "", "矩形(Rectangle)"},
        {ID_TOOL_ELLIPSE, "", "椭圆(Ellipse)"},
        {ID_TOOL_STATIC_PICTURE, "", "静态图片(Static Picture)"},
        {ID_TOOL_STATIC_TEXT, "", "静态文本(Static Text)"},
        {ID_TOOL_GROUP_BOX, "", "分类框(Group Box)"},
        {ID_TOOL_PANEL, "", "面板(Panel)"},
        {ID_TOOL_TEXT_EDIT, "", ""},
    };
    return table;
}

const CommandInfo *findCommand(int id)
{
    // Maps each id to its row position, built once on first use: ID_OPEN_PROJECT gives 1, so the
    // lookup returns the address of row 1. If an id stood in two rows, the later one would win, as
    // insert replaces.
    static const QHash<int, int> index = [] {
        QHash<int, int> h;
        const auto &t = commandTable();
        for (int i = 0; i < t.size(); ++i)
            h.insert(t[i].id, i);
        return h;
    }();
    const auto it = index.constFind(id);
    return it == index.constEnd() ? nullptr : &commandTable()[*it];
}

Commands::Commands(QObject *parent) : QObject(parent) {}

Commands::~Commands() = default;

QAction *Commands::action(int id)
{
    if (QAction *a = m_actions.value(id))
        return a;
    // Owned by this object through the QObject parent. It starts enabled, as QAction does, until
    // the next Update or UpdateAll applies the route's state.
    auto *a = new QAction(this);
    a->setData(id);
    // An id without a row still gets a working action, only without texts.
    if (const CommandInfo *info = findCommand(id)) {
        const QString menu = QString::fromUtf8(info->menuText);
        const QString tip = QString::fromUtf8(info->toolTip);
        // Toolbar-only commands carry their tooltip as their text.
        a->setText(menu.isEmpty() ? tip : menu);
        if (!tip.isEmpty()) {
            a->setToolTip(tip);
            a->setStatusTip(tip);
        }
    }
    // With this as context object, the connection ends when the Commands object is destroyed.
    connect(a, &QAction::triggered, this, [this, id] { Execute(id); });
    m_actions.insert(id, a);
    // QHash keeps no order, so the order of creation is recorded separately for ids() and
    // UpdateAll.
    m_order.append(id);
    return a;
}

QList<CommandTarget *> Commands::route() const
{
    return m_route ? m_route() : QList<CommandTarget *>{};
}

CCmdUI Commands::Query(int id) const
{
    CCmdUI ui(id);
    for (CommandTarget *t : route()) {
        // The first target that claims the id ends the search, even when its rule disables the
        // command; later targets cannot enable it again.
        if (t && t->DispatchUpdate(ui))
            return ui;
    }
    ui.Enable(false);
    return ui;
}

bool Commands::Execute(int id)
{
    // Asked afresh instead of trusting the action, whose enabled state dates from the last update.
    const CCmdUI state = Query(id);
    bool ran = false;
    if (state.m_bEnabled) {
        for (CommandTarget *t : route()) {
            // The target whose rule decided need not be the one that runs: a view may hold only
            // the rule while the frame behind it holds the handler.
            if (t && t->HasHandler(id)) {
                ran = t->DispatchCommand(id);
                // One command runs one handler. Leaving the loop here also means that the
                // remaining pointers are not used after a handler that may have destroyed their
                // targets.
                break;
            }
        }
    }
    // Slots of executed run before UpdateAll, so what they change is already reflected in the
    // refreshed actions.
    if (ran)
        emit executed(id);
    // Needed even when nothing ran: a checkable QAction flips its own mark before it emits
    // triggered, and this puts back the mark its rule gives.
    UpdateAll();
    return ran;
}

void Commands::Update(int id)
{
    QAction *a = m_actions.value(id);
    if (!a)
        return;
    const CCmdUI ui = Query(id);
    a->setEnabled(ui.m_bEnabled);
    // At -1 no rule spoke about the check, so the action keeps its present mark. Otherwise
    // setCheckable comes first, because QAction ignores setChecked while it is not checkable. Any
    // value but 0 shows as checked, 2 included. setChecked emits toggled and not triggered, so it
    // does not start Execute again.
    if (ui.m_nCheck >= 0) {
        a->setCheckable(true);
        a->setChecked(ui.m_nCheck != 0);
    }
}

void Commands::UpdateAll()
{
    for (int id : std::as_const(m_order))
        Update(id);
}

} // namespace platform
