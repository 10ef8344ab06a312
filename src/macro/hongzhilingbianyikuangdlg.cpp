/*
 * Runs the macro program window: the editor holds the text, m_doc the program file, its path and
 * the controller model, and m_download the transfer. File commands move text between editor and
 * m_doc and show any non-empty message m_doc returns as a warning. The editor's modified flag
 * records whether text is unsaved; it is cleared after a successful store or load and checked
 * before the text is replaced or the window hidden. Configuration commands bypass the editor: they
 * read the program through m_doc, edit its area in a modal dialog and write it back. Port and
 * instruction lists are refilled with their signals blocked, so handlers do not see half-filled
 * lists.
 */
#include "macro/hongzhilingbianyikuangdlg.h"

#include "link/xiazaigongchengdlg.h"
#include "macro/hongzhilingpeizhicom1dlg.h"
#include "macro/hongzhilingpeizhicom2dlg.h"
#include "macro/hongzhilingpeizhijiekoudlg.h"
#include "macro/hongzhilingpeizhixitongdlg.h"
#include "macro/macroconfig.h"
#include "macro/macrodownload.h"
#include "macro/macroinstructions.h"
#include "platform/portlist.h"
#include "platform/serial.h"
#include "platform/ui.h"

#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace macro
{

namespace
{
const QString kFilter = QStringLiteral("hzl文件(*.hzl)");
const QString kProposedName = QStringLiteral(".hzl");

// Takes the text by value because replace() works in place, so m_output keeps its CR LF line ends
// while the boxes show plain LF.
QString displayText(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
} // namespace

// The order matters: build() creates the widgets that the later steps fill, and the two
// instruction lists are connected only after their first filling.
CHongzhilingBianyiKuangDlg::CHongzhilingBianyiKuangDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CHongzhilingBianyiKuangDlg"));
    setWindowFlags(windowFlags() | Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    m_download = new MacroDownload(&m_doc, this);
    build();

    // The initial size is the smallest the window can be made.
    resize(sizeHint().expandedTo(QSize(900, 620)));
    // size() is by now the layout's hint raised to at least 900 by 620 in each direction: a hint
    // of 840 by 700 gives 900 by 700.
    setMinimumSize(size());

    m_output = QStringLiteral("输出: \r\n");
    showOutput(m_output);
    m_lineDisplay->setText(QStringLiteral("行数: "));
    setWindowTitle(m_doc.caption());

    m_lineTimer = new QTimer(this);
    connect(m_lineTimer, &QTimer::timeout, this, &CHongzhilingBianyiKuangDlg::updateLineDisplay);
    // The line display is polled ten times a second rather than driven by the editor's cursor
    // signals.
    m_lineTimer->start(100);

    EnumComPorts();
    m_category->addItems(categoryNames());
    // Neither list is connected yet, so selecting the first entries triggers no handler and the
    // first help text has to be shown explicitly.
    FillInstructionCombo(0);
    m_category->setCurrentIndex(0);
    m_instruction->setCurrentIndex(0);
    ShowInstructionHelp(0, 0);
    connect(m_category, &QComboBox::currentIndexChanged, this,
            &CHongzhilingBianyiKuangDlg::OnCbnSelchangeCategory);
    connect(m_instruction, &QComboBox::currentIndexChanged, this,
            &CHongzhilingBianyiKuangDlg::OnCbnSelchangeMnemonic);

    connect(m_download, &MacroDownload::warning, this, &CHongzhilingBianyiKuangDlg::warn);
    // repaint() draws the status at once instead of waiting for the event loop, so a new text is
    // visible even if the code that reported it keeps running.
    connect(m_download, &MacroDownload::statusChanged, this, [this](const QString &s) {
        m_status->setText(s);
        m_status->repaint();
    });
    connect(m_download, &MacroDownload::portListEnabled, m_ports, &QWidget::setEnabled);
}

CHongzhilingBianyiKuangDlg::~CHongzhilingBianyiKuangDlg() = default;

void CHongzhilingBianyiKuangDlg::build()
{
    auto *menuBar = new QMenuBar(this);
    // Stores the command id in the action's data, where action() looks it up. A null menu leaves
    // the action out of the menus, and a null slot leaves it unconnected.
    auto addAction = [this](QMenu *menu, int id, const QString &text, const QString &tip,
                            void (CHongzhilingBianyiKuangDlg::*slot)()) {
        auto *a = new QAction(text, this);
        a->setData(id);
        a->setToolTip(tip);
        a->setStatusTip(tip);
        if (menu)
            menu->addAction(a);
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        m_actions.append(a);
        return a;
    };
    QMenu *file = menuBar->addMenu(QStringLiteral("文件"));
    QAction *newAct = addAction(file, ID_FILE_NEW, QStringLiteral("新建"), QStringLiteral("新建"),
                                &CHongzhilingBianyiKuangDlg::OnFileNew);
    QAction *openAct = addAction(file, ID_FILE_OPEN, QStringLiteral("打开"), QStringLiteral("打开"),
                                 &CHongzhilingBianyiKuangDlg::OnFileOpen);
    QAction *saveAct = addAction(file, ID_FILE_SAVE, QStringLiteral("保存"), QStringLiteral("保存"),
                                 &CHongzhilingBianyiKuangDlg::OnFileSave);
    addAction(file, ID_FILE_SAVE_AS, QStringLiteral("另存为"), QStringLiteral("另存为"),
              &CHongzhilingBianyiKuangDlg::OnFileSaveAs);
    QMenu *edit = menuBar->addMenu(QStringLiteral("编辑"));
    addAction(edit, ID_EDIT_INSTRUCTIONS, QStringLiteral("指令集"), QStringLiteral("指令集"), nullptr);
    QMenu *config = menuBar->addMenu(QStringLiteral("配置"));
    addAction(config, ID_CONFIG_SYSTEM, QStringLiteral("系统"), QStringLiteral("系统配置"),
              &CHongzhilingBianyiKuangDlg::OnConfigSystem);
    addAction(config, ID_CONFIG_INTERFACE, QStringLiteral("接口"), QStringLiteral("接口配置"),
              &CHongzhilingBianyiKuangDlg::OnConfigInterface);
    addAction(config, ID_CONFIG_COM1, QStringLiteral("连接1"), QStringLiteral("触摸屏配置"),
              &CHongzhilingBianyiKuangDlg::OnConfigCom1);
    addAction(config, ID_CONFIG_COM2, QStringLiteral("连接2"), QStringLiteral("用户端配置"),
              &CHongzhilingBianyiKuangDlg::OnConfigCom2);
    QMenu *debug = menuBar->addMenu(QStringLiteral("调试"));
    QAction *compileAct = addAction(debug, ID_COMPILE, QStringLiteral("编译生成"), QStringLiteral("编译"),
                                    &CHongzhilingBianyiKuangDlg::OnCompile);
    // Download belongs to no menu; it is reached through its tool bar button.
    QAction *downloadAct = addAction(nullptr, ID_DOWNLOAD, QStringLiteral("下载"), QStringLiteral("下载"),
                                     &CHongzhilingBianyiKuangDlg::OnDownload);

    m_toolBar = new QToolBar(this);
    m_toolBar->setIconSize(QSize(25, 25));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction *a : {newAct, openAct, saveAct, compileAct, downloadAct}) {
        // Each button is a separate action labelled with the original's tooltip, so compiling
        // reads "编译" here but "编译生成" in the menu. Triggering it triggers the original, which keeps
        // the command's slot connected in one place.
        QAction *b = new QAction(a->toolTip(), m_toolBar);
        b->setToolTip(a->toolTip());
        connect(b, &QAction::triggered, a, &QAction::trigger);
        m_toolBar->addAction(b);
    }

    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("editor"));
    m_editor->setAccessibleName(QStringLiteral("程序"));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("仿宋"));
    font.setPixelSize(20);
    font.setWeight(QFont::Normal);
    m_editor->setFont(font);

    m_lineDisplay = new QLineEdit(this);
    m_lineDisplay->setReadOnly(true);
    m_lineDisplay->setAccessibleName(QStringLiteral("行数"));
    m_lineDisplay->setFixedWidth(150);

    m_outputBox = new QPlainTextEdit(this);
    m_outputBox->setReadOnly(true);
    m_outputBox->setAccessibleName(QStringLiteral("输出"));
    m_outputBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_outputBox->setFixedHeight(130);

    auto *portLabel = new QLabel(QStringLiteral("COM口选择"), this);
    m_ports = new devicelink::ComPortCombo(this);
    portLabel->setBuddy(m_ports);
    // The ports are listed again just before the list opens, so a port that appeared since the
    // last look can be chosen.
    connect(m_ports, &devicelink::ComPortCombo::aboutToDropDown, this,
            &CHongzhilingBianyiKuangDlg::EnumComPorts);
    // activated is emitted for a user's choice only, and also when the current row is chosen
    // again. That matters because EnumComPorts resets m_portIndex to 0.
    connect(m_ports, &QComboBox::activated, this, &CHongzhilingBianyiKuangDlg::OnCbnSelchangePort);
    m_status = new QLineEdit(this);
    m_status->setReadOnly(true);
    m_status->setAccessibleName(QStringLiteral("下载状态"));

    m_category = new QComboBox(this);
    m_category->setAccessibleName(QStringLiteral("指令类别"));
    m_instruction = new QComboBox(this);
    m_instruction->setAccessibleName(QStringLiteral("指令"));
    m_help = new QPlainTextEdit(this);
    m_help->setReadOnly(true);
    m_help->setAccessibleName(QStringLiteral("指令说明"));
    m_help->setFixedWidth(320);

    // The port list, its label and the status box keep their place and size when the window
    // is resized (73 and 68 dialog units wide, a dialog unit being a quarter of the average
    // character width); the free room goes to the right of them.
    const int quarterChar = fontMetrics().averageCharWidth();
    // quarterChar holds the whole average character width; the division by 4 comes last to lose
    // less to rounding. At 7 pixels, 73 * 7 / 4 is 127, whereas 7 / 4 first would leave 73. The
    // minimum hint keeps the list usable with narrow fonts.
    m_ports->setFixedWidth(std::max(73 * quarterChar / 4, m_ports->minimumSizeHint().width()));
    // The box is never narrower than this status text plus 16 pixels, whatever the dialog units
    // give.
    m_status->setFixedWidth(
        std::max(68 * quarterChar / 4, m_status->fontMetrics().horizontalAdvance(QStringLiteral("串口连接不上!")) + 16));
    auto *top = new QHBoxLayout;
    top->addWidget(m_toolBar);
    top->addSpacing(12);
    top->addWidget(portLabel);
    top->addWidget(m_ports);
    top->addWidget(m_status);
    top->addStretch(1);

    auto *lists = new QHBoxLayout;
    lists->addWidget(m_category);
    lists->addWidget(m_instruction);
    auto *panel = new QVBoxLayout;
    panel->addLayout(lists);
    panel->addWidget(m_help, 1);

    auto *middle = new QHBoxLayout;
    middle->addWidget(m_editor, 1);
    middle->addLayout(panel);

    auto *layout = new QVBoxLayout(this);
    // A QDialog has no menu bar area of its own; the layout reserves the space above its contents.
    layout->setMenuBar(menuBar);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addWidget(m_lineDisplay);
    layout->addWidget(m_outputBox);

    // Each call places the second widget directly after the first, so the calls form one chain and
    // must stay in this order.
    setTabOrder(m_ports, m_editor);
    setTabOrder(m_editor, m_category);
    setTabOrder(m_category, m_instruction);
    setTabOrder(m_instruction, m_help);
    setTabOrder(m_help, m_lineDisplay);
    setTabOrder(m_lineDisplay, m_outputBox);
}

// Returns null for an id that no action carries.
QAction *CHongzhilingBianyiKuangDlg::action(int id) const
{
    for (QAction *a : m_actions)
        if (a->data().toInt() == id)
            return a;
    return nullptr;
}

// Enter is taken here before QDialog can apply its default button handling. Other keys go on to
// the base class, where Esc ends in done() through reject().
void CHongzhilingBianyiKuangDlg::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() != m_editor) {
        done(QDialog::Accepted);
        return;
    }
    QDialog::keyPressEvent(event);
}

// Overriding done() covers accepting and rejecting alike. Returning without the base call leaves
// the window open, which is how Cancel or a failed save keeps it on screen.
void CHongzhilingBianyiKuangDlg::done(int result)
{
    if (!mayReplaceText())
        return;
    QDialog::done(result);
}

QComboBox *CHongzhilingBianyiKuangDlg::portList() const
{
    return m_ports;
}

void CHongzhilingBianyiKuangDlg::warn(const QString &text)
{
    platform::ui::WarningBox(text, this);
}

// Replacing the text resets the scroll position, so the box is moved to its end to show the last
// lines.
void CHongzhilingBianyiKuangDlg::showOutput(const QString &text)
{
    m_outputBox->setPlainText(displayText(text));
    m_outputBox->verticalScrollBar()->setValue(m_outputBox->verticalScrollBar()->maximum());
}

void CHongzhilingBianyiKuangDlg::updateLineDisplay()
{
    const QTextCursor c = m_editor->textCursor();
    // With a selection the line of its start counts, not that of the caret: selecting from the
    // third line down to the fifth shows the third.
    const int pos = c.hasSelection() ? c.selectionStart() : c.position();
    // Block numbers start at 0, so the first line is shown as 0 and the third as 2.
    const int line = m_editor->document()->findBlock(pos).blockNumber();
    m_lineDisplay->setText(QStringLiteral("行数: %1").arg(line));
}

bool CHongzhilingBianyiKuangDlg::askNewPath()
{
    // The text goes to the chosen file in one write of a new program; only once it is there does
    // the window take the file as its own. A failed write leaves the chosen file as it was.
    const QString chosen = platform::ui::current().saveFileName(this, QString(), kProposedName, kFilter);
    if (chosen.isEmpty())
        return false;
    // The document returns an empty string for success. The modified flag is not touched here;
    // saveText() clears it once this function has returned true.
    if (const QString m = m_doc.SaveAs(chosen, m_editor->toPlainText()); !m.isEmpty()) {
        warn(m);
        return false;
    }
    setWindowTitle(m_doc.caption());
    return true;
}

// Call it only after the text has been stored or loaded: mayReplaceText() lets unmodified text go
// without asking.
void CHongzhilingBianyiKuangDlg::markStored()
{
    m_editor->document()->setModified(false);
}

// Unmodified text passes without a question.
bool CHongzhilingBianyiKuangDlg::mayReplaceText()
{
    if (!m_editor->document()->isModified())
        return true;
    const QString name = m_doc.path.isEmpty() ? QStringLiteral("无标题") : m_doc.path;
    const int answer = platform::ui::Ask(QStringLiteral("是否保存对 %1 的更改?").arg(name),
                                         platform::ui::Buttons::YesNoCancel, platform::ui::IDYES,
                                         platform::ui::Icon::Warning, this);
    // No lets the command go on but does not clear the modified flag. If the window is merely
    // hidden, the text stays in the editor and the question comes again at the next closing.
    if (answer == platform::ui::IDNO)
        return true;
    // A save that fails or is cancelled at the file dialog counts as a refusal, so the text is not
    // lost.
    if (answer == platform::ui::IDYES)
        return saveText();
    return false;
}

// The question about unsaved text comes before the file dialog, and the editor is changed only
// after the new program exists. Cancelling at either point leaves the text alone.
void CHongzhilingBianyiKuangDlg::OnFileNew()
{
    if (!mayReplaceText())
        return;
    const QString chosen = platform::ui::current().saveFileName(this, QString(), kProposedName, kFilter);
    if (chosen.isEmpty())
        return;
    QString text;
    const QString message = m_doc.New(chosen, &text);
    // The title is refreshed before the message is examined, so it matches m_doc after a failure
    // too. The editor then keeps its former text.
    setWindowTitle(m_doc.caption());
    if (!message.isEmpty()) {
        warn(message);
        return;
    }
    m_editor->setPlainText(text);
    markStored();
}

// Follows the same steps as OnFileNew, with the text read from an existing program. A failed
// opening leaves both the editor text and its modified flag unchanged.
void CHongzhilingBianyiKuangDlg::OnFileOpen()
{
    if (!mayReplaceText())
        return;
    const QString chosen = platform::ui::current().openFileName(this, QString(), kProposedName, kFilter);
    if (chosen.isEmpty())
        return;
    QString text;
    const QString message = m_doc.Open(chosen, &text);
    setWindowTitle(m_doc.caption());
    if (!message.isEmpty()) {
        warn(message);
        return;
    }
    m_editor->setPlainText(text);
    markStored();
}

void CHongzhilingBianyiKuangDlg::OnFileSave()
{
    saveText();
}

// The result tells mayReplaceText() whether the text really reached a file. Without a path the
// save dialog does the writing, so no second Save follows.
bool CHongzhilingBianyiKuangDlg::saveText()
{
    if (m_doc.path.isEmpty()) {
        if (!askNewPath())
            return false;
        markStored();
        return true;
    }
    if (const QString m = m_doc.Save(m_editor->toPlainText()); !m.isEmpty()) {
        warn(m);
        return false;
    }
    markStored();
    return true;
}

void CHongzhilingBianyiKuangDlg::OnFileSaveAs()
{
    // The way out for a text whose file is gone or damaged: it can always be written elsewhere.
    const QString chosen = platform::ui::current().saveFileName(this, QString(), kProposedName, kFilter);
    if (chosen.isEmpty())
        return;
    // On failure the modified flag stays set, so the text is still offered for saving later.
    if (const QString m = m_doc.SaveAs(chosen, m_editor->toPlainText()); !m.isEmpty()) {
        warn(m);
        return;
    }
    markStored();
    setWindowTitle(m_doc.caption());
}

// A program needs a path before it is compiled, so an unnamed text is first written through the
// save dialog; giving that up gives up the compile.
void CHongzhilingBianyiKuangDlg::OnCompile()
{
    if (m_doc.path.isEmpty()) {
        if (!askNewPath())
            return;
    }
    const MacroProgramDocument::CompileOutcome out = m_doc.Compile(m_editor->toPlainText());
    // The output box changes only if the assembler ran; otherwise the earlier output stays. Having
    // run does not mean having stored, so the modified flag is cleared only when the outcome says
    // the text was stored.
    if (out.ran) {
        if (out.stored)
            markStored();
        m_output = out.result.output;
        showOutput(m_output);
    }
    // The warning comes last, so the new output is already set when the message box opens.
    if (!out.message.isEmpty())
        warn(out.message);
}

void CHongzhilingBianyiKuangDlg::OnDownload()
{
    // m_portIndex is a row of the list and m_portSlots translates it to a port. An index outside
    // the list, as with an empty one, yields 0.
    const unsigned port = m_portSlots.value(m_portIndex, 0);
    m_download->OnDownload(port);
}

// Does nothing without a program file, since the settings live in the program's area and not in
// the window. The editor text is neither read nor changed.
void CHongzhilingBianyiKuangDlg::OnConfigSystem()
{
    if (m_doc.path.isEmpty())
        return;
    MacroProgram p;
    if (const QString m = m_doc.readForArea(area::GeneralSize, p); !m.isEmpty()) {
        warn(m);
        return;
    }
    CHongzhilingPeizhiXitongDlg dlg(MacroSystemConfig::fromArea(p.area), this);
    if (platform::ui::RunModal(&dlg) != QDialog::Accepted)
        return;
    m_doc.model = dlg.config().model;
    // SetModel must come before toArea, which takes programSpace from the document as it stands
    // after the model has been set.
    m_doc.SetModel(m_doc.model);
    dlg.config().toArea(p.area, m_doc.programSpace);
    if (const QString m = m_doc.write(p); !m.isEmpty())
        warn(m);
}

// Serves both connections: 1 opens the COM1 dialog and any other value the COM2 dialog. The same
// port number must go to fromArea and toArea, so that the settings return to the place they were
// read from.
void CHongzhilingBianyiKuangDlg::runComDialog(int port)
{
    if (m_doc.path.isEmpty())
        return;
    MacroProgram p;
    if (const QString m = m_doc.readForArea(area::GeneralSize, p); !m.isEmpty()) {
        warn(m);
        return;
    }
    const MacroComConfig config = MacroComConfig::fromArea(p.area, port);
    // The base class pointer lets one path run either dialog. It is destroyed on leaving the
    // function; Qt then also removes it from this window's children, so it is not deleted twice.
    std::unique_ptr<CHongzhilingPeizhiComDlg> dlg;
    if (port == 1)
        dlg = std::make_unique<CHongzhilingPeizhiCOM1Dlg>(config, this);
    else
        dlg = std::make_unique<CHongzhilingPeizhiCOM2Dlg>(config, this);
    if (platform::ui::RunModal(dlg.get()) != QDialog::Accepted)
        return;
    dlg->config().toArea(p.area, port);
    if (const QString m = m_doc.write(p); !m.isEmpty())
        warn(m);
}

void CHongzhilingBianyiKuangDlg::OnConfigCom1()
{
    runComDialog(1);
}

void CHongzhilingBianyiKuangDlg::OnConfigCom2()
{
    runComDialog(2);
}

// Reads the program for area::DownloadSize, where the other configuration commands use
// area::GeneralSize. The model is passed along as well as the stored settings.
void CHongzhilingBianyiKuangDlg::OnConfigInterface()
{
    if (m_doc.path.isEmpty())
        return;
    MacroProgram p;
    if (const QString m = m_doc.readForArea(area::DownloadSize, p); !m.isEmpty()) {
        warn(m);
        return;
    }
    CHongzhilingPeizhiJiekouDlg dlg(m_doc.model, MacroInterfaceConfig::fromArea(p.area), this);
    // A dialog without pages has nothing to store, so even an accepted one leaves the program
    // unwritten.
    if (platform::ui::RunModal(&dlg) != QDialog::Accepted || !dlg.hasPages())
        return;
    dlg.config().toArea(p.area);
    if (const QString m = m_doc.write(p); !m.isEmpty())
        warn(m);
}

// m_portSlots and the rows of the list are replaced together and must stay in step, since
// OnDownload uses a row number as an index into the slots. The choice falls back to the first row
// each time.
void CHongzhilingBianyiKuangDlg::EnumComPorts()
{
    const QSignalBlocker block(m_ports);
    m_portSlots = platform::FillComPortList(m_ports);
    m_portIndex = 0;
}

void CHongzhilingBianyiKuangDlg::OnCbnSelchangePort(int index)
{
    m_portIndex = index;
}

void CHongzhilingBianyiKuangDlg::FillInstructionCombo(int category)
{
    // clear() and addItems() each change the current index; unblocked, they would run
    // OnCbnSelchangeMnemonic in the middle of refilling.
    const QSignalBlocker block(m_instruction);
    m_instruction->clear();
    m_instruction->addItems(categoryEntries(category));
}

void CHongzhilingBianyiKuangDlg::ShowInstructionHelp(int category, int entry)
{
    m_help->setPlainText(displayText(instructionHelp(category, entry)));
}

// The help is shown once, explicitly, after the new list is complete and its first entry selected.
void CHongzhilingBianyiKuangDlg::OnCbnSelchangeCategory()
{
    const int category = m_category->currentIndex();
    FillInstructionCombo(category);
    {
        // The inner scope ends the blocking right after the selection, so later choices by the
        // user reach the handler again.
        const QSignalBlocker block(m_instruction);
        m_instruction->setCurrentIndex(0);
    }
    ShowInstructionHelp(category, 0);
}

void CHongzhilingBianyiKuangDlg::OnCbnSelchangeMnemonic()
{
    ShowInstructionHelp(m_category->currentIndex(), m_instruction->currentIndex());
}

// The empty name matches any child of this type, and the search is limited to direct children of
// parent.
CHongzhilingBianyiKuangDlg *OpenMacroWindow(QWidget *parent)
{
    // The one window lives among the main window's children: a closed window is only hidden,
    // with its program and a download it may be running, and is brought back here.
    auto *w = parent ? parent->findChild<CHongzhilingBianyiKuangDlg *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!w)
        w = new CHongzhilingBianyiKuangDlg(parent);
    // show() alone would bring a minimized window back minimized, so that state is removed first;
    // other states, such as maximized, are kept.
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace macro
