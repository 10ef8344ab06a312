#pragma once
// The command layer: the system's command ids, one QAction per id, and the routing of a
// command through a chain of targets (active page view, its document, the page frame, the main
// frame, the application object). A target declares handlers and update rules per id, like a
// message map. The update pass enables and checks the actions: the first target in the chain
// that knows the id decides; an id that no target handles is disabled, so a command whose
// subsystem has not connected its handler yet is greyed out instead of doing nothing.

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAction;

namespace platform {

// Command ids, as menus, toolbars, accelerators and context menus carry them.
namespace cmd {
enum : int {
    // Project and pages
    ID_NEW_PROJECT = 57600,
    ID_OPEN_PROJECT = 57601,
    ID_CLOSE_PROJECT = 32893,
    ID_OPEN_ALL_PAGE = 32921,
    ID_SAVE_ALL = 32815,
    ID_NEW_PAGE = 32779,
    ID_OPEN_PAGE = 32780,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_APP_EXIT = 57665,
    ID_PAGE_ATTRIBUTE = 32814,
    ID_DELETE_PAGE = 32816,
    ID_ADD_PAGE_TO_PROJECT = 32818,
    // Settings
    ID_PROJECT_SETTINGS = 32830,
    ID_VAR_REGISTER_CONFIG = 32877,
    ID_STRING_REGISTER_CONFIG = 32878,
    ID_WAVE_REGISTER_CONFIG = 32892,
    ID_USER_FONT_CONFIG = 32907,
    ID_MAKE_ART_NUMERALS = 32973,
    // Compiler, download, debugging, macro
    ID_COMPILE = 32810,
    ID_PROJECT_DOWNLOAD = 32811,
    ID_PRODUCTION_DOWNLOAD = 32913,
    ID_PICTURE_CHANGE = 32902,
    ID_ONLINE_DEBUG = 32863,
    ID_WAVE_DEBUG = 32895,
    ID_LINK_DEBUG = 32915,
    ID_DISPLAY_EFFECT = 32865,
    ID_MACRO_COMPILER = 32922,
    ID_APP_ABOUT = 57664,
    // Editing
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_EDIT_SELECT_ALL = 32962,
    ID_EDIT_CUT = 57635,
    ID_EDIT_COPY = 57634,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_DELETE = 32778,
    ID_CONTROL_PROPERTIES = 32806,
    ID_BRING_TO_TOP = 32847,
    ID_SEND_TO_BOTTOM = 32848,
    ID_ALIGN_TOP = 32883,
    ID_ALIGN_BOTTOM = 32884,
    ID_ALIGN_LEFT = 32885,
    ID_ALIGN_RIGHT = 32886,
    ID_SAME_WIDTH = 32887,
    ID_SAME_HEIGHT = 32888,
    ID_SAME_SIZE = 32890,
    ID_EQUAL_SPACING_H = 32966,
    ID_EQUAL_SPACING_V = 32968,
    ID_FULL_SCREEN = 32894,
    ID_EXPORT_BMP = 32905,
    // View toggles
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_CONTROL_TOOLBAR = 32838,
    ID_VIEW_FILEVIEW = 133,
    ID_VIEW_OUTPUTWND = 32820,
    ID_VIEW_STATUS_BAR = 59393,
    ID_WINDOW_MANAGER = 131,
    // Help and panes (accelerators)
    ID_HELP_INDEX = 57667,
    ID_HELP = 57670,
    ID_CONTEXT_HELP = 57669,
    ID_DEFAULT_HELP = 57671,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    // Control tools
    ID_TOOL_BIT_BUTTON = 32802,
    ID_TOOL_WORD_BUTTON = 32803,
    ID_TOOL_FUNCTION_BUTTON = 32871,
    ID_TOOL_PROGRESS = 32799,
    ID_TOOL_PICTURE_SWITCH = 32800,
    ID_TOOL_POINTER = 32801,
    ID_TOOL_TIME = 32807,
    ID_TOOL_NUMBER = 32795,
    ID_TOOL_ASCII = 32797,
    ID_TOOL_DYNAMIC_TEXT = 32872,
    ID_TOOL_TABLE = 32882,
    ID_TOOL_WAVEFORM = 32891,
    ID_TOOL_QRCODE = 32974,
    ID_TOOL_KEY = 32899,
    ID_TOOL_PRESHOW = 32900,
    ID_TOOL_LINE = 32786,
    ID_TOOL_RECTANGLE = 32787,
    ID_TOOL_ELLIPSE = 32788,
    ID_TOOL_STATIC_PICTURE = 32790,
    ID_TOOL_STATIC_TEXT = 32789,
    ID_TOOL_GROUP_BOX = 32791,
    ID_TOOL_PANEL = 32792,
    ID_TOOL_TEXT_EDIT = 32917,
    // Project tree context menus
    ID_TREE_OPEN = 32827,
    ID_TREE_COPY = 32823,
    ID_TREE_DELETE = 32824,
    ID_TREE_NEW = 32825,
    ID_TREE_PROPERTIES = 32826,
};
} // namespace cmd

// What an update rule sets for its command (the framework's command-UI object).
class CCmdUI {
public:
    explicit CCmdUI(int id) : m_nID(id) {}
    void Enable(bool enable = true) { m_bEnabled = enable; }
    void SetCheck(int check = 1) { m_nCheck = check; }

    int m_nID;
    bool m_bEnabled = true;
    int m_nCheck = -1; // -1: the rule did not set a check state
};

// A receiver of commands with its own table of handlers and update rules.
class CommandTarget {
public:
    using Handler = std::function<void()>;
    using UpdateRule = std::function<void(CCmdUI &)>;

    virtual ~CommandTarget() = default;

    void OnCommand(int id, Handler handler) { m_handlers.insert(id, std::move(handler)); }
    void OnUpdate(int id, UpdateRule rule) { m_rules.insert(id, std::move(rule)); }
    void RemoveCommand(int id)
    {
        m_handlers.remove(id);
        m_rules.remove(id);
    }
    bool HasHandler(int id) const { return m_handlers.contains(id); }
    bool Knows(int id) const { return m_handlers.contains(id) || m_rules.contains(id); }

    // Runs the handler of id; false when this target has none.
    bool DispatchCommand(int id);
    // Applies the update rule of id (or enables a command that has a handler but no rule);
    // false when this target knows nothing of id.
    bool DispatchUpdate(CCmdUI &ui);

private:
    QHash<int, Handler> m_handlers;
    QHash<int, UpdateRule> m_rules;
};

// The static description of a command: the texts of its menu item and tooltip.
struct CommandInfo {
    int id;
    const char *menuText; // may include a tab and the shortcut label; empty when on no menu
    const char *toolTip;  // empty when the command has none
};

// The command table of the whole program.
const QList<CommandInfo> &commandTable();
const CommandInfo *findCommand(int id);

// The actions of one main window and the routing of their commands.
class Commands : public QObject {
    Q_OBJECT

public:
    using Route = std::function<QList<CommandTarget *>()>;

    explicit Commands(QObject *parent = nullptr);
    ~Commands() override;

    // The action of id, created on first use with the texts of the command table.
    QAction *action(int id);
    QList<int> ids() const { return m_order; }

    // The chain of targets, from the most specific to the application object.
    void setRoute(Route route) { m_route = std::move(route); }
    QList<CommandTarget *> route() const;

    // Runs a command: updates it first and runs the first handler in the route when it is
    // enabled. Returns true when a handler ran.
    bool Execute(int id);
    // The state that the route gives id now.
    CCmdUI Query(int id) const;
    // Applies the update rules to every action.
    void UpdateAll();
    void Update(int id);

signals:
    void executed(int id);

private:
    QHash<int, QAction *> m_actions;
    QList<int> m_order;
    Route m_route;
};

} // namespace platform
