// Every command of the main window, triggered through its QAction as a menu click does, on a
// project made with the wizard and a page holding a few controls. For each command the walk
// checks what it opened (the dialog run through the ui seam or the modeless window it showed),
// that the window shows the project's own data, and that cancelling it leaves every file of the
// project folder as it was.

#include "shell_fixture.h"

#include "app/controlkind.h"
#include "app/drawtypegraph.h"
#include "app/initkongjiandlg.h"
#include "app/registerconfig.h"
#include "app/setsystemdlg.h"
#include "app/setsystemfenbianlvdlg.h"
#include "debug/diejiayanshidlg.h"
#include "debug/drawyanshidlg.h"
#include "editor/createbmpdlg.h"
#include "editor/fangdadlg.h"
#include "editor/velmview.h"
#include "fonts/userhzkdlg.h"
#include "link/changepicturedlg.h"
#include "link/xiazaigongchengdlg.h"
#include "link/xiazaizidingyidlg.h"
#include "platform/binio.h"
#include "platform/serial.h"
#include "props/text/juxingdlg.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QMap>
#include <QMenu>
#include <QTreeWidget>
#include <QTableWidget>
#include <QTimer>

using namespace platform::cmd;

namespace
{

// Only slot 0 of the attributes, the kind, is set. The other 29 attributes and the ten 32-bit
// values stay zero, so the two corner points and the kind are what tells the test's shapes apart.
std::shared_ptr<CDrawTypeGraph> Shape(int kind, int x1, int y1, int x2, int y2)
{
    std::array<int32_t, 30> attr{};
    attr[0] = kind;
    return std::make_shared<CDrawTypeGraph>(QPoint(x1, y1), QPoint(x2, y2), attr, std::array<uint32_t, 10>{});
}

// Every file under root with the hash of its content.
QMap<QString, QByteArray> Snapshot(const QString &root)
{
    // Keys are paths relative to root in sorted order, so two snapshots of the same folder can be
    // compared key by key and the differences come out in a stable order.
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // A file that can't be opened is hashed as a fixed marker instead of being left out. One
        // that becomes unreadable between two snapshots then shows up as changed, not as removed.
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
        files.insert(QDir(root).relativeFilePath(path), QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
    }
    return files;
}

// Lists the paths that differ between two snapshots: edited and removed files under their plain
// path, then added ones with " (new)" behind the path. Two equal snapshots give an empty list.
QStringList Changed(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
{
    QStringList changed;
    // A removed file is caught here too: value() returns an empty array for a missing key, and a
    // SHA-1 hash is 20 bytes long, so the two can't be equal.
    for (auto it = before.begin(); it != before.end(); ++it)
        if (after.value(it.key()) != it.value())
            changed << it.key();
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key()))
            changed << it.key() + QStringLiteral(" (new)");
    return changed;
}

QStringList ComboItems(const QComboBox *box)
{
    // A null box gives an empty list, since the loop condition tests the pointer before it asks
    // for the count.
    QStringList items;
    for (int i = 0; box && i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// The ports the walk links into the port folder.
const QStringList kPorts = {QStringLiteral("COM3"), QStringLiteral("COM7")};

// Some list of the window offers exactly the linked ports.
void ExpectPorts(QWidget *w)
{
    // The match is exact in content and order: a box holding COM3 and COM7 passes, one with an
    // extra entry or with COM7 first doesn't. One matching box is enough, because a window may
    // have other combo boxes; their contents are gathered in seen for the failure message.
    bool found = false;
    QStringList seen;
    for (QComboBox *box : w->findChildren<QComboBox *>()) {
        const QStringList items = ComboItems(box);
        found = found || items == kPorts;
        seen << items.join(',');
    }
    EXPECT_TRUE(found) << "port lists: " << seen.join(" | ").toStdString();
}

// Tells Walk which checks to make after the trigger. Off ends the step before the trigger, Modal
// and Window compare a class name with Step::window, and Nothing demands that neither a dialog nor
// a new top-level window appeared.
enum class Opens {
    Off,     // the command is disabled at this point of the walk
    Nothing, // runs without a dialog or window
    Modal,   // runs a dialog through the ui seam
    Window,  // shows a modeless top-level window
};

// One row of a walk table. Rows are written as positional aggregates, so the order of the fields
// matters: a new field belongs at the end with a default, or the existing rows would fill the
// wrong members. Defaults mean no window check, no file writes, no messages and no preparation.
struct Step {
    int id;
    Opens opens;
    const char *window = nullptr;              // class of the dialog or window
    std::function<void(QWidget *)> shows = {}; // what it must show of the project
    bool writes = false;                       // the command saves files by its nature
    QStringList says = {};                     // the messages it shows on the way
    std::function<void()> prepare = {};        // puts the page into the state the command needs
};

// Fixture that adds two linked serial ports to the shell and the Walk routine that runs one table
// row. A test builds its project, then passes its rows to Walk one after another; the rows share
// the same main window, so what one step leaves behind is the starting point of the next.
class CommandWalk : public ShellTest
{
protected:
    void SetUp() override
    {
        // The base runs first because the links go into its dir. Pointing them at /dev/null makes
        // the ports exist without any hardware. A failed assertion here keeps the test body from
        // running.
        ShellTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/ports")));
        for (const char *name : {"com3", "com7"})
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), dir.path() + QStringLiteral("/ports/") + name));
        qputenv(platform::kPortDirEnv, (dir.path() + QStringLiteral("/ports")).toLocal8Bit());
    }
    void TearDown() override
    {
        // The variable belongs to the whole process, so it is removed here; otherwise later tests
        // in the same run would still see this test's port folder.
        qunsetenv(platform::kPortDirEnv);
        ShellTest::TearDown();
    }

    // Looks at the first page window only. The result is null when no page is open or its view is
    // of another class, so callers have to test it.
    CVELMView *View() const { return Frames().isEmpty() ? nullptr : dynamic_cast<CVELMView *>(Frames()[0]->GetDocument()->GetView()); }

    // Right-clicks the project tree's item and returns the menu it shows (nullptr: none).
    QMenu *RightClick(const QString &text)
    {
        const QList<QTreeWidgetItem *> found =
            frame->m_wndProjectPane->m_wndTree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_FALSE(found.isEmpty()) << text.toStdString();
        if (found.isEmpty())
            return nullptr;
        CViewTree *tree = frame->m_wndProjectPane->m_wndTree;
        // The click position is computed from the item's rectangle in the tree, which is valid
        // only for an item that is laid out in view. Scrolling first expands collapsed parents and
        // brings the item there.
        tree->scrollToItem(found.first());
        return frame->m_wndProjectPane->PrepareContextMenu(tree->visualItemRect(found.first()).center(), false);
    }

    // Triggers id's action (of the main window, or of the tree's menu when treeItem is given)
    // and checks the step's expectation.
    void Walk(const Step &step, const QString &treeItem = QString())
    {
        const QString name = QStringLiteral("command %1 %2").arg(step.id).arg(treeItem);
        SCOPED_TRACE(name.toStdString());
        QAction *action = nullptr;
        // Runs before the enabled state is refreshed and read, because a selection made here can
        // decide whether the command is available.
        if (step.prepare)
            step.prepare();
        if (treeItem.isEmpty()) {
            action = frame->m_pCommands->action(step.id);
            // Refreshes the actions' state for the page and selection as they are now, so that the
            // isEnabled check below doesn't read what an earlier step left.
            frame->m_pCommands->UpdateAll();
        } else {
            QMenu *menu = RightClick(treeItem);
            ASSERT_NE(menu, nullptr);
            action = frame->m_wndProjectPane->MenuAction(step.id);
            ASSERT_NE(action, nullptr);
            // Finding the action by id isn't enough: it must also be in the menu built for this
            // item, as a user could not reach it there otherwise.
            ASSERT_TRUE(menu->actions().contains(action));
        }
        // Checks both directions: an Off command that is enabled fails, and so does a disabled one
        // that should run. The assertion leaves Walk before the trigger, so a wrong state isn't
        // acted on.
        ASSERT_EQ(action->isEnabled(), step.opens != Opens::Off);
        if (step.opens == Opens::Off)
            return;

        // Held as a copy because the command may close or replace the project. The comparison at
        // the end then still reads the folder the step started with.
        const QString project = theApp().m_strProjectDir;
        const auto before = Snapshot(project);
        // Windows that exist already, even hidden ones, are kept out of the count of opened
        // windows below.
        const QWidgetList windowsBefore = QApplication::topLevelWidgets();
        ui.messages.clear();
        ui.dialogHandlers.clear();
        QStringList modal;
        // Answers the dialog with Rejected, which is the cancel that the file comparison relies
        // on. The window's content is checked inside the handler, while the dialog still exists.
        // The lambda refers to locals of Walk and must not outlive the call.
        ui.dialogHandlers.push_back([&](QDialog *d) {
            modal << QString::fromLatin1(d->metaObject()->className());
            if (step.shows && step.opens == Opens::Modal)
                step.shows(d);
            return int(QDialog::Rejected);
        });
        // A dialog run around the seam would block the walk: it is named and closed.
        QStringList bypassed;
        // A dialog's own exec() runs a nested event loop, in which this timer still fires. It
        // repeats, so a second dialog that follows a rejected one is closed as well, and trigger()
        // gets to return.
        QTimer guard;
        guard.setInterval(50);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                bypassed << QString::fromLatin1(d->metaObject()->className());
                d->reject();
            }
        });
        guard.start();

        action->trigger();
        guard.stop();
        // Lets work the command posted to the event loop finish, so that windows and messages that
        // come late still belong to this step.
        QApplication::processEvents();

        EXPECT_TRUE(bypassed.isEmpty()) << "run around the ui seam: " << bypassed.join(',').toStdString();
        // The whole list must match, so a row without says also demands that the command showed no
        // message.
        EXPECT_EQ(ui.messageTexts(), step.says) << "messages: " << ui.messageTexts().join('|').toStdString();

        QList<QWidget *> opened;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!windowsBefore.contains(w) && w->isVisible())
                opened << w;
        switch (step.opens) {
        case Opens::Modal:
            // Comparing lists demands exactly one dialog, so a second one fails even when the
            // first has the right class. The meta-object name includes the namespace, which is why
            // the tables write names such as "devicelink::CXiazaiGongchengDlg".
            EXPECT_EQ(modal, QStringList{QString::fromLatin1(step.window)});
            break;
        case Opens::Window:
            EXPECT_TRUE(modal.isEmpty()) << modal.join(',').toStdString();
            // A plain expectation followed by a test of the size, rather than an assertion:
            // leaving Walk here would skip the clean-up below and hand the open windows on to the
            // next step.
            EXPECT_EQ(opened.size(), 1);
            if (opened.size() == 1) {
                EXPECT_STREQ(opened[0]->metaObject()->className(), step.window);
                if (step.shows)
                    step.shows(opened[0]);
            }
            break;
        // Reached by Nothing alone, as Off has already returned.
        default:
            EXPECT_TRUE(modal.isEmpty()) << modal.join(',').toStdString();
            EXPECT_TRUE(opened.isEmpty());
            break;
        }
        for (QWidget *w : opened) {
            // Windows that delete themselves on close must not be deleted a second time, so only
            // the others are deleted by hand.
            w->close();
            if (!w->testAttribute(Qt::WA_DeleteOnClose))
                delete w;
        }
        // Deferred deletions aren't carried out by a plain processEvents() at this level. Sending
        // them now destroys the closed windows before the next step lists the top-level ones.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The second snapshot is taken after the windows are closed, so a write made on closing
        // counts too. Rows marked as writing are exempt, and so are steps that start without a
        // project, which have no folder to compare.
        if (!step.writes && !project.isEmpty()) {
            const QStringList changed = Changed(before, Snapshot(project));
            EXPECT_TRUE(changed.isEmpty()) << "changed: " << changed.join(',').toStdString();
        }
        // Drops the handler before modal and the other locals it refers to go out of scope.
        ui.dialogHandlers.clear();
    }
};

} // namespace

TEST_F(CommandWalk, EveryCommandOpensItsWindowOnTheProjectsDataAndCancelChangesNoFile)
{
    // The values chosen here come back as expectations in the table: resolution 5 as the selected
    // index and as 1024 by 600 in the full-screen and bitmap dialogs, series 0 as the selected
    // series.
    WizardInput in;
    in.resolution = 5; // 1024*600
    in.series = 0;     // K7700P: waveform registers and the display preview are available
    NewProject(in);
    const QString config = theApp().ConfigDir();

    // One variable register of page 9 in the project's register file.
    QByteArray var = QByteArray::fromHex("090001003200");
    // The record is 50 bytes long, which is the 0x32 in the header above; the two have to change
    // together. This single record is the one row that the variable register table must show.
    QByteArray rec(50, '\0');
    rec[0] = 2;
    rec[1] = 5;
    rec[5] = char(167);
    rec[10] = 'n';
    rec[11] = '1';
    var += rec;
    ASSERT_TRUE(platform::binio::replaceFile(registerconfig::VariableFilePath(config), var));

    // Queued before the command is triggered, because the page is asked for while the command
    // runs. Number 0 and the name Main are what the page attribute step expects to read back.
    QueuePage(0u, QStringLiteral("Main")); // the start page
    frame->m_pCommands->action(ID_NEW_PAGE)->trigger();
    ASSERT_EQ(Frames().size(), 1);
    CVELMView *view = View();
    ASSERT_NE(view, nullptr);
    // The three shapes don't overlap, so a click at (50, 40) meets just the first, which spans 10
    // to 110 across and 20 to 70 down. The full-screen step counts on there being three.
    view->m_arrGraph.append(Shape(KIND_RECTANGLE, 10, 20, 110, 70));
    view->m_arrGraph.append(Shape(KIND_ELLIPSE, 200, 40, 260, 100));
    view->m_arrGraph.append(Shape(KIND_RECTANGLE, 300, 300, 400, 380));
    // Saving puts the shapes into the page file before the first snapshot, so that they aren't
    // pending edits when the walk begins.
    ASSERT_TRUE(frame->m_pCommands->Execute(ID_FILE_SAVE));
    view->SelectAtPoint(50, 40);
    ASSERT_EQ(view->m_arrSelection.size(), 1);

    // Starts from an empty selection, so the result doesn't depend on what the step before had
    // selected. Rows that need a single selected control pass it as prepare; without an open page
    // it does nothing.
    auto selectOne = [this] {
        if (CVELMView *v = View()) {
            v->m_arrSelection.clear();
            v->m_bShowHandles = 0;
            v->SelectAtPoint(50, 40);
        }
    };
    // Returns a check that runs much later, from inside Walk. It copies the two pointers, which
    // stay valid because the callers pass string literals. A failed assertion leaves just this
    // check, and Walk goes on to its clean-up.
    auto pageDialog = [](const char *number, const char *name) {
        return [=](QWidget *w) {
            auto *d = dynamic_cast<CNewHuamianDlg *>(w);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->m_editNumber->text(), QString::fromUtf8(number));
            EXPECT_EQ(d->m_editName->text(), QString::fromUtf8(name));
        };
    };
    // The three register commands open the same dialog class, so the number of rows is what shows
    // that each one loaded its own table: 1 variable, 0 strings and 13 waveform rows.
    auto tableRows = [](int rows) {
        return [=](QWidget *w) {
            auto *d = dynamic_cast<CInitKongjianDlg *>(w);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->list()->rowCount(), rows);
        };
    };
    // The order of the rows carries state. Compile comes before the download and debug steps, the
    // full-screen count before paste and cut change the page, select all before the alignments,
    // and cut before the delete that is expected to be off. Bar and pane toggles appear twice so
    // that the second undoes the first. Closing the project comes near the end because the rows
    // before it need one.
    const QList<Step> walk = {
        // Settings and tables
        {ID_PROJECT_SETTINGS, Opens::Modal, "CSetSystemDlg",
         [](QWidget *w) {
             auto *d = dynamic_cast<CSetSystemDlg *>(w);
             ASSERT_NE(d, nullptr);
             EXPECT_EQ(d->m_dlgFenbianlv->m_cmbResolution->currentIndex(), 5);
             EXPECT_EQ(d->m_dlgFenbianlv->m_cmbSeries->currentIndex(), 0);
         }},
        {ID_PAGE_ATTRIBUTE, Opens::Modal, "CNewHuamianDlg", pageDialog("0", "Main")},
        {ID_NEW_PAGE, Opens::Modal, "CNewHuamianDlg", pageDialog("1", "Image 1")},
        {ID_VAR_REGISTER_CONFIG, Opens::Modal, "CInitKongjianDlg", tableRows(1)},
        {ID_STRING_REGISTER_CONFIG, Opens::Modal, "CInitKongjianDlg", tableRows(0)},
        {ID_WAVE_REGISTER_CONFIG, Opens::Modal, "CInitKongjianDlg", tableRows(13)},
        {ID_USER_FONT_CONFIG, Opens::Modal, "fonts::CUserHZKDlg",
         [](QWidget *w) {
             auto *d = dynamic_cast<fonts::CUserHZKDlg *>(w);
             ASSERT_NE(d, nullptr);
             EXPECT_GT(d->list()->rowCount(), 0);
         }},
        {ID_MAKE_ART_NUMERALS, Opens::Modal, "fonts::CMakeYishuZiDlg"},
        // Download and debugging, on the compiled project
        {ID_COMPILE, Opens::Nothing, nullptr, {}, true},
        {ID_PROJECT_DOWNLOAD, Opens::Modal, "devicelink::CXiazaiGongchengDlg", ExpectPorts},
        {ID_PRODUCTION_DOWNLOAD, Opens::Modal, "devicelink::CXiazaiZidingyiDlg", ExpectPorts},
        {ID_PICTURE_CHANGE, Opens::Modal, "devicelink::CChangePictureDlg", ExpectPorts},
        {ID_ONLINE_DEBUG, Opens::Window, "debug::CZaixianTiaoshiDlg", ExpectPorts},
        {ID_WAVE_DEBUG, Opens::Window, "debug::CWaveTiaoshiDlg", ExpectPorts},
        {ID_LINK_DEBUG, Opens::Modal, "debug::CLianjiTiaoshiDlg", ExpectPorts},
        {ID_DISPLAY_EFFECT, Opens::Modal, "CDiejiaYanshiDlg",
         [](QWidget *w) {
             auto *d = dynamic_cast<CDiejiaYanshiDlg *>(w);
             ASSERT_NE(d, nullptr);
             // An assertion, since the next check reads entry 0 and needs it to exist. The entry
             // begins with the page number in four digits, so page 0 gives "0000".
             ASSERT_EQ(d->m_comboPage->count(), 1);
             EXPECT_TRUE(d->m_comboPage->itemText(0).startsWith(QStringLiteral("0000"))) // the project's page
                 << d->m_comboPage->itemText(0).toStdString();
         }},
        {ID_MACRO_COMPILER, Opens::Window, "macro::CHongzhilingBianyiKuangDlg"},
        {ID_APP_ABOUT, Opens::Modal, "CAboutDlg"},
        // The page and its controls
        {ID_FILE_SAVE_AS, Opens::Nothing},
        {ID_OPEN_PAGE, Opens::Nothing},
        {ID_DELETE_PAGE, Opens::Modal, "CShanchuHuamianDlg"},
        {ID_ADD_PAGE_TO_PROJECT, Opens::Off},
        {ID_CONTROL_PROPERTIES, Opens::Modal, "CJuXingDlg",
         [](QWidget *w) {
             // Position and size are derived from the corners: x 10, y 20, width 110 - 10 = 100,
             // height 70 - 20 = 50.
             auto *d = dynamic_cast<CJuXingDlg *>(w);
             ASSERT_NE(d, nullptr);
             // The selected rectangle (10,20)-(110,70).
             EXPECT_EQ((QStringList{d->m_editX->text(), d->m_editY->text(), d->m_editWidth->text(),
                                    d->m_editHeight->text()}),
                       (QStringList{"10", "20", "100", "50"}));
         },
         false, {}, selectOne},
        {ID_FULL_SCREEN, Opens::Modal, "CFangdaDlg",
         [](QWidget *w) {
             auto *d = dynamic_cast<CFangdaDlg *>(w);
             ASSERT_NE(d, nullptr);
             EXPECT_EQ(d->m_nPageWidth, 1024);
             EXPECT_EQ(d->m_nPageHeight, 600);
             // Holds as long as this row stays ahead of the editing commands that add or remove
             // controls.
             EXPECT_EQ(d->m_arrGraph.size(), 3);
         }},
        {ID_EXPORT_BMP, Opens::Modal, "CCreateBMPDlg",
         [](QWidget *w) {
             auto *d = dynamic_cast<CCreateBMPDlg *>(w);
             ASSERT_NE(d, nullptr);
             EXPECT_EQ(d->m_nPageWidth, 1024);
             EXPECT_EQ(d->m_nPageHeight, 600);
         }},
        {ID_BRING_TO_TOP, Opens::Nothing, nullptr, {}, false, {}, selectOne},
        {ID_SEND_TO_BOTTOM, Opens::Nothing, nullptr, {}, false, {}, selectOne},
        {ID_EDIT_COPY, Opens::Nothing, nullptr, {}, false, {}, selectOne},
        {ID_EDIT_SELECT_ALL, Opens::Nothing},
        {ID_ALIGN_TOP, Opens::Nothing},
        {ID_ALIGN_BOTTOM, Opens::Nothing},
        {ID_ALIGN_LEFT, Opens::Nothing},
        {ID_ALIGN_RIGHT, Opens::Nothing},
        {ID_SAME_WIDTH, Opens::Nothing},
        {ID_SAME_HEIGHT, Opens::Nothing},
        {ID_SAME_SIZE, Opens::Nothing},
        {ID_EQUAL_SPACING_H, Opens::Nothing},
        {ID_EQUAL_SPACING_V, Opens::Nothing},
        {ID_EDIT_PASTE, Opens::Nothing},
        {ID_EDIT_UNDO, Opens::Nothing},
        {ID_EDIT_REDO, Opens::Nothing},
        {ID_EDIT_CUT, Opens::Nothing},
        {ID_EDIT_DELETE, Opens::Off},
        // Tools (static texts, group boxes and panels belong to drawing pages, keys and pre-show
        // boxes to popup pages)
        {ID_TOOL_BIT_BUTTON, Opens::Nothing}, {ID_TOOL_WORD_BUTTON, Opens::Nothing},
        {ID_TOOL_FUNCTION_BUTTON, Opens::Nothing}, {ID_TOOL_PROGRESS, Opens::Nothing},
        {ID_TOOL_PICTURE_SWITCH, Opens::Nothing}, {ID_TOOL_POINTER, Opens::Nothing},
        {ID_TOOL_TIME, Opens::Nothing}, {ID_TOOL_NUMBER, Opens::Nothing}, {ID_TOOL_ASCII, Opens::Nothing},
        {ID_TOOL_DYNAMIC_TEXT, Opens::Nothing}, {ID_TOOL_TABLE, Opens::Nothing},
        {ID_TOOL_WAVEFORM, Opens::Nothing}, {ID_TOOL_QRCODE, Opens::Nothing}, {ID_TOOL_KEY, Opens::Off},
        {ID_TOOL_PRESHOW, Opens::Off}, {ID_TOOL_LINE, Opens::Nothing}, {ID_TOOL_RECTANGLE, Opens::Nothing},
        {ID_TOOL_ELLIPSE, Opens::Nothing}, {ID_TOOL_STATIC_PICTURE, Opens::Nothing},
        {ID_TOOL_STATIC_TEXT, Opens::Off}, {ID_TOOL_GROUP_BOX, Opens::Off},
        {ID_TOOL_PANEL, Opens::Off},
        // Panes and bars
        {ID_VIEW_TOOLBAR, Opens::Nothing}, {ID_VIEW_TOOLBAR, Opens::Nothing},
        {ID_VIEW_CONTROL_TOOLBAR, Opens::Nothing}, {ID_VIEW_CONTROL_TOOLBAR, Opens::Nothing},
        {ID_VIEW_FILEVIEW, Opens::Nothing}, {ID_VIEW_FILEVIEW, Opens::Nothing},
        {ID_VIEW_OUTPUTWND, Opens::Nothing}, {ID_VIEW_OUTPUTWND, Opens::Nothing},
        {ID_VIEW_STATUS_BAR, Opens::Nothing}, {ID_VIEW_STATUS_BAR, Opens::Nothing},
        {ID_NEXT_PANE, Opens::Nothing}, {ID_PREV_PANE, Opens::Nothing},
        {ID_WINDOW_MANAGER, Opens::Off}, {ID_HELP_INDEX, Opens::Off}, {ID_HELP, Opens::Off},
        {ID_CONTEXT_HELP, Opens::Off}, {ID_DEFAULT_HELP, Opens::Off},
        // Commands that write by their nature
        {ID_FILE_SAVE, Opens::Nothing, nullptr, {}, true},
        {ID_SAVE_ALL, Opens::Nothing, nullptr, {}, true},
        {ID_OPEN_ALL_PAGE, Opens::Nothing, nullptr, {}, true},
        // The project's life cycle last
        {ID_CLOSE_PROJECT, Opens::Nothing, nullptr, {}, true, {QStringLiteral("是否保存当前工程？")}},
        {ID_OPEN_PROJECT, Opens::Nothing},
        {ID_NEW_PROJECT, Opens::Modal, "CNewProjectNameDlg"},
        {ID_APP_EXIT, Opens::Nothing},
    };

    // The walk covers every command of the main window.
    QList<int> missing;
    // A command added to the main window without a row in the table fails here by its id. Repeated
    // rows do no harm, as one match is enough.
    for (int id : frame->m_pCommands->ids()) {
        bool covered = false;
        for (const Step &s : walk)
            covered = covered || s.id == id;
        if (!covered)
            missing << id;
    }
    EXPECT_TRUE(missing.isEmpty()) << "not walked: "
                                   << QStringList([&] {
                                          // The text is put together only when the expectation
                                          // fails, because a streamed message isn't evaluated
                                          // otherwise.
                                          QStringList l;
                                          for (int id : missing)
                                              l << QString::number(id);
                                          return l;
                                      }())
                                          .join(',')
                                          .toStdString();

    // A fatal assertion inside Walk ends that step alone and the loop goes on. As steps build on
    // each other, later failures may only follow from the first one.
    for (const Step &step : walk)
        Walk(step);
}

TEST_F(CommandWalk, ProjectTreeMenusOpenTheirDialogsOnThePageAndTheTerminal)
{
    frame->resize(1200, 780);
    WizardInput in;
    in.resolution = 2; // 640*480
    NewProject(in);
    // Page 4 rather than 0 leaves lower numbers free: the tree shows it as "0004:Main", and the
    // new-page dialog is expected to offer number 0 with the name "Image 0".
    QueuePage(4u, QStringLiteral("Main"));
    frame->m_pCommands->action(ID_NEW_PAGE)->trigger();
    ASSERT_EQ(Frames().size(), 1);
    // The tree acts on the page file, whether its window is open or not.
    Frames()[0]->close();
    // Destroys the closed page window now, so that the window counted at the end can only be the
    // one the tree's open command made.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto pageDialog = [](const char *number, const char *name) {
        return [=](QWidget *w) {
            auto *d = dynamic_cast<CNewHuamianDlg *>(w);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->m_editNumber->text(), QString::fromUtf8(number));
            EXPECT_EQ(d->m_editName->text(), QString::fromUtf8(name));
        };
    };
    // Open stands last because it leaves a page window behind. That window lives inside the main
    // window and isn't a new top-level one, so the row still expects Nothing.
    const QList<std::pair<QString, Step>> walk = {
        {QStringLiteral("0004:Main"), {ID_TREE_PROPERTIES, Opens::Modal, "CNewHuamianDlg", pageDialog("4", "Main")}},
        {QStringLiteral("0004:Main"), {ID_TREE_DELETE, Opens::Modal, "CShanchuHuamianDlg"}},
        {QStringLiteral("0004:Main"), {ID_TREE_COPY, Opens::Modal, "CCopyHuamianDlg"}},
        {QStringLiteral("0004:Main"), {ID_TREE_NEW, Opens::Modal, "CNewHuamianDlg", pageDialog("0", "Image 0")}},
        {QStringLiteral("触摸屏设置"),
         {ID_PROJECT_SETTINGS, Opens::Modal, "CSetSystemDlg",
          [](QWidget *w) {
              auto *d = dynamic_cast<CSetSystemDlg *>(w);
              ASSERT_NE(d, nullptr);
              EXPECT_EQ(d->m_dlgFenbianlv->m_cmbResolution->currentIndex(), 2);
          }}},
        {QStringLiteral("0004:Main"), {ID_TREE_OPEN, Opens::Nothing}},
    };
    // Passing the item text makes Walk take the action from that item's context menu instead of
    // from the main window.
    for (const auto &[item, step] : walk)
        Walk(step, item);
    // Open brings the page into a window of its own.
    ASSERT_EQ(Frames().size(), 1);
    EXPECT_EQ(Frames()[0]->GetDocument()->GetTitle(), QStringLiteral("Main.kvx"));
}

// With no project only the commands that need none are offered; each opens its window without
// a message and writes nothing.
TEST_F(CommandWalk, WithoutAProjectOnlyTheProjectFreeCommandsRun)
{
    // These are the commands expected to be enabled without a project. The loop below skips them,
    // and the walk after it runs them one by one.
    const QList<Step> open = {
        {ID_PRODUCTION_DOWNLOAD, Opens::Modal, "devicelink::CXiazaiZidingyiDlg", ExpectPorts},
        {ID_ONLINE_DEBUG, Opens::Window, "debug::CZaixianTiaoshiDlg", ExpectPorts},
        {ID_WAVE_DEBUG, Opens::Window, "debug::CWaveTiaoshiDlg", ExpectPorts},
        {ID_MACRO_COMPILER, Opens::Window, "macro::CHongzhilingBianyiKuangDlg"},
        {ID_APP_ABOUT, Opens::Modal, "CAboutDlg"},
        {ID_OPEN_PROJECT, Opens::Nothing},
        {ID_NEW_PROJECT, Opens::Modal, "CNewProjectNameDlg"},
    };
    // Walk compares files only when a project folder is set, so this test takes its own snapshot
    // of the whole temporary folder around the walk.
    const auto before = Snapshot(dir.path());
    for (int id : frame->m_pCommands->ids()) {
        const auto it = std::find_if(open.begin(), open.end(), [id](const Step &s) { return s.id == id; });
        if (it != open.end())
            continue;
        // View toggles, panes and the exit belong to the frame, not to a project.
        static const QList<int> frameOwn = {ID_VIEW_TOOLBAR, ID_VIEW_CONTROL_TOOLBAR, ID_VIEW_FILEVIEW,
                                            ID_VIEW_OUTPUTWND, ID_VIEW_STATUS_BAR, ID_NEXT_PANE, ID_PREV_PANE,
                                            ID_APP_EXIT};
        // A command that is neither in the open list nor one of the frame's own must be disabled,
        // so a new command that works without a project has to be added to one of the two lists.
        if (!frameOwn.contains(id))
            EXPECT_FALSE(Enabled(id)) << id;
    }
    for (const Step &step : open)
        Walk(step);
    QStringList changed = Changed(before, Snapshot(dir.path()));
    // Paths are relative to the temporary folder, and the " (new)" mark comes at the end, so the
    // prefix drops both changed and newly made settings files.
    changed.removeIf([](const QString &path) { return path.startsWith(QStringLiteral("settings/")); });
    EXPECT_TRUE(changed.isEmpty()) << changed.join(',').toStdString();
}

// Confirming a dialog hands its values on: the preview takes the chosen page and the project's
// screen size, and the terminal settings confirmed unchanged write back what they read.
TEST_F(CommandWalk, ConfirmedDialogsHandTheProjectsValuesOn)
{
    WizardInput in;
    in.resolution = 1; // 480*272
    NewProject(in);
    QueuePage(0u, QStringLiteral("Main"));
    frame->m_pCommands->action(ID_NEW_PAGE)->trigger();
    ASSERT_EQ(Frames().size(), 1);

    QStringList run;
    // Starting values that differ from the expected 0, 480 and 272, so a preview that never ran
    // can't pass as page 0.
    int page = -2, width = 0, height = 0;
    // The handlers are queued in the order the dialogs come up. This one calls accept() so that
    // the dialog's own confirming code runs, and returns result() so that the caller sees the
    // outcome of that call.
    ui.dialogHandlers.push_back([&](QDialog *d) {
        run << QString::fromLatin1(d->metaObject()->className());
        d->accept();
        return d->result();
    });
    ui.dialogHandlers.push_back([&](QDialog *d) {
        run << QString::fromLatin1(d->metaObject()->className());
        // The values are copied out while the preview exists. Its class name is recorded before
        // the cast, so a different dialog shows up in run by name.
        if (auto *preview = dynamic_cast<CDrawYanshiDlg *>(d)) {
            page = preview->m_nPage;
            width = preview->m_nWidth;
            height = preview->m_nHeight;
        }
        return int(QDialog::Rejected);
    });
    frame->m_pCommands->action(ID_DISPLAY_EFFECT)->trigger();
    EXPECT_EQ(run, (QStringList{"CDiejiaYanshiDlg", "CDrawYanshiDlg"}));
    EXPECT_EQ(page, 0);
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 272);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join('|').toStdString();

    // Taken after the preview and right before the settings are confirmed, so the differences
    // found below come from that one command.
    const auto before = Snapshot(theApp().m_strProjectDir);
    const QByteArray projectBefore = ReadAll(theApp().m_strProjectFile);
    ui.dialogHandlers.push_back([](QDialog *d) {
        d->accept();
        return d->result();
    });
    frame->m_pCommands->action(ID_PROJECT_SETTINGS)->trigger();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join('|').toStdString();
    // Only the project file changes, and in it only the waveform sample intervals (bytes 25 to
    // 32), which the settings always write as zero.
    EXPECT_EQ(Changed(before, Snapshot(theApp().m_strProjectDir)), QStringList{QStringLiteral("Demo.kvgc")});
    // Eight bytes are replaced by eight, so the later offsets don't move. Comparing the whole file
    // then proves that nothing outside bytes 25 to 32 changed.
    QByteArray expected = projectBefore;
    expected.replace(25, 8, QByteArray(8, '\0'));
    EXPECT_EQ(ReadAll(theApp().m_strProjectFile), expected);
}
