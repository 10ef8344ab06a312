/*
 * Holds the application-wide project state and runs the commands that create, open, save, close
 * and compile projects and pages. The constructor binds command ids to handlers, and InitInstance
 * builds the main window and opens what the command line names. Project commands fill the shared
 * members (paths, screen size, series limits, slot counts), which the page commands then rely on.
 * A page is opened by putting its record into m_arrPageInfo first and then asking the document
 * template for a window. Windows must be destroyed while this object is still reachable through
 * instance().
 */
#include "app/velm.h"

#include "platform/settings.h"

#include "app/aboutdlg.h"
#include "app/childfrm.h"
#include "app/compilehost.h"
#include "app/drawtypegraph.h"
#include "app/fileview.h"
#include "app/huatypegraph.h"
#include "app/initkongjiandlg.h"
#include "app/mainfrm.h"
#include "app/newhuamiandlg.h"
#include "app/newprojectnamedlg.h"
#include "app/outputwnd.h"
#include "app/pagecommands.h"
#include "app/pagedoctemplate.h"
#include "app/projectfile.h"
#include "app/registerconfig.h"
#include "app/velmdoc.h"
#include "compiler/devicecolor.h"
#include "compiler/projectcompiler.h"
#include "debug/debugcommands.h"
#include "debug/drawyanshidlg.h"
#include "link/changepicturedlg.h"
#include "link/xiazaizidingyidlg.h"
#include "macro/hongzhilingbianyikuangdlg.h"
#include "fonts/fontcommands.h"
#include "fonts/userhzk.h"
#include "link/xiazaigongchengdlg.h"
#include "platform/binio.h"
#include "platform/filename.h"
#include "platform/gbk.h"
#include "platform/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace {

// The function-local static is created on first use, and instance, destroyInstance and
// resetInstance all work on this one pointer.
std::unique_ptr<CVELMApp> &instanceSlot()
{
    static std::unique_ptr<CVELMApp> app;
    return app;
}

struct Resolution {
    unsigned width;
    unsigned height;
};

// Landscape screen sizes by resolution index (index 15 is taller than wide already).
constexpr Resolution kResolutions[] = {
    {320, 240},   {480, 272},  {640, 480},   {800, 480},  {800, 600},  {1024, 600},
    {1024, 768},  {1440, 540}, {1920, 720},  {480, 320},  {1280, 1024}, {1280, 960},
    {1366, 768},  {1920, 1080}, {1280, 800}, {1080, 1200}, {1280, 768},
};

} // namespace

// Handlers capture this and read m_pMainWnd when they run. That matters because InitInstance
// assigns the window only after the constructor has finished. Commands bound with plain OnCommand
// get no enabling rule, while ConnectCommand adds one according to RuleOf.
CVELMApp::CVELMApp(QObject *parent) : QObject(parent)
{
    using namespace platform::cmd;
    OnCommand(ID_NEW_PROJECT, [this] { OnNewProject(); });
    OnCommand(ID_OPEN_PROJECT, [this] { OnOpenProject(); });
    OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    ConnectCommand(ID_CLOSE_PROJECT, [this] { OnCloseProject(); });
    ConnectCommand(ID_OPEN_ALL_PAGE, [this] { OnOpenAllPage(); });
    ConnectCommand(ID_SAVE_ALL, [this] { OnSaveAll(); });
    ConnectCommand(ID_NEW_PAGE, [this] { OnNewPage(); });
    ConnectCommand(ID_OPEN_PAGE, [this] { OnOpenPage(); });
    // Register initial-value tables in their three modes, and the font tools.
    const std::pair<int, int> tables[] = {{ID_VAR_REGISTER_CONFIG, 0}, {ID_STRING_REGISTER_CONFIG, 1},
                                          {ID_WAVE_REGISTER_CONFIG, 2}};
    // The mode is copied into each handler by an init capture, so it stays valid after the loop
    // variable is gone.
    for (const auto &[id, mode] : tables) {
        // The table loads its file before it is shown.
        ConnectCommand(id, [this, mode = mode] { RunRegisterTable(mode, m_pMainWnd); });
    }
    ConnectCommand(ID_USER_FONT_CONFIG, [this] { fonts::OnUserFontConfig(m_pMainWnd); });
    ConnectCommand(ID_MAKE_ART_NUMERALS, [this] { fonts::OnMakeArtNumerals(m_pMainWnd); });
    ConnectCommand(ID_PROJECT_DOWNLOAD, [this] {
        devicelink::CXiazaiGongchengDlg dialog(m_pMainWnd);
        platform::ui::RunModal(&dialog);
    });
    ConnectCommand(ID_PROJECT_SETTINGS, [this] { OnProjectSettings(); });
    ConnectCommand(ID_MACRO_COMPILER, [this] { OnMacroCompiler(); });
    ConnectCommand(ID_PRODUCTION_DOWNLOAD, [this] { devicelink::RunProductionDownload(m_pMainWnd); });
    ConnectCommand(ID_PICTURE_CHANGE, [this] { devicelink::RunPictureChange(m_pMainWnd); });
    ConnectCommand(ID_DISPLAY_EFFECT, [this] { debug::RunDisplayEffect(m_pMainWnd); });
    ConnectCommand(ID_ONLINE_DEBUG, [this] { debug::OpenOnlineDebug(m_pMainWnd); });
    ConnectCommand(ID_WAVE_DEBUG, [this] { debug::OpenWaveDebug(m_pMainWnd); });
    ConnectCommand(ID_LINK_DEBUG, [this] { debug::RunLinkDebug(m_pMainWnd); });
    ConnectCommand(ID_COMPILE, [this] { OnCompile(); });
    // OnNewPage asks for page settings through this replaceable function instead of naming the
    // dialog class. The values are copied back only after IDOK, so a cancelled dialog leaves the
    // caller's struct as it was.
    m_fnPageSettingsDialog = [this](PageSettingsValues &values) {
        CNewHuamianDlg dialog(m_pMainWnd);
        dialog.m_bEditPage = values.editPage;
        dialog.m_nNumber = values.number;
        dialog.m_strName = values.name;
        dialog.m_nType = values.type;
        dialog.m_nRefreshType = values.refreshType;
        dialog.m_clrBack = values.background;
        dialog.m_clrFore = values.foreground;
        if (dialog.DoModal() != platform::ui::IDOK)
            return false;
        values.number = dialog.m_nNumber;
        values.name = dialog.m_strName;
        values.type = dialog.m_nType;
        values.refreshType = dialog.m_nRefreshType;
        values.background = dialog.m_clrBack;
        values.foreground = dialog.m_clrFore;
        return true;
    };
}

// After ExitInstance the ownership flag is false and the template pointer is null, so nothing is
// deleted twice.
CVELMApp::~CVELMApp()
{
    if (m_bOwnsMainWnd)
        delete m_pMainWnd;
    delete m_pDocTemplate;
}

// The slot is filled before InitProjectDefaults runs, so code called from there would already find
// the object through instance() instead of starting a second construction.
CVELMApp &CVELMApp::instance()
{
    auto &slot = instanceSlot();
    if (!slot) {
        slot = std::make_unique<CVELMApp>();
        slot->InitProjectDefaults();
    }
    return *slot;
}

void CVELMApp::destroyInstance()
{
    std::unique_ptr<CVELMApp> &slot = instanceSlot();
    if (!slot)
        return;
    // The windows go first, while this object is still the one theApp() returns: their
    // destructors reach it.
    slot->ExitInstance();
    slot.reset();
}

// Replaces the whole object, so a reference obtained earlier from instance() must not be used
// after this call.
void CVELMApp::resetInstance()
{
    instanceSlot() = std::make_unique<CVELMApp>();
    instanceSlot()->InitProjectDefaults();
}

void CVELMApp::InitProjectDefaults()
{
    m_bProjectOpen = false;
    m_strTitlePrefix = QStringLiteral("QK7700Builder V3.11 ");
    m_nHeaderSize = 2048;
    m_nPageSlots = 1024;
    m_nPictureSlots = 1440;
    m_nVarRegBytes = 8192;
    m_nStringRegLength = 64;
    m_nStringRegCount = 384;
    m_nVarRecordSize = 50;
    m_nStringRecordSize = 400;
    // A location that is already set survives a repeated call; only an empty one gets the default.
    if (m_strProjectLocation.isEmpty())
        m_strProjectLocation = DefaultProjectLocation();
}

// Sets the register and font limits that belong to a series. Series 3, for example, gives 2048
// register bytes and 320 strings of length 32. A series outside 0 to 5 keeps the limits of the
// previous call, and the two record sizes are set in either case.
void CVELMApp::SetSeriesLimits(int series)
{
    switch (series) {
    case 0:
    case 2:
    case 4:
        m_nVarRegBytes = 8192;
        m_nStringRegLength = 64;
        m_nStringRegCount = 384;
        m_nFontSlots = 256;
        break;
    case 1:
    case 3:
        m_nVarRegBytes = 2048;
        m_nStringRegLength = 32;
        m_nStringRegCount = 320;
        m_nFontSlots = 256;
        break;
    case 5:
        m_nVarRegBytes = 8192;
        m_nStringRegLength = 255;
        m_nStringRegCount = 1024;
        m_nFontSlots = 256;
        break;
    default:
        break;
    }
    m_nVarRecordSize = 50;
    m_nStringRecordSize = 400;
}

// The outputs are written only when true is returned; an index outside the table leaves them
// unchanged. Index 3 gives 800 by 480.
bool CVELMApp::ResolutionSize(int index, unsigned *width, unsigned *height)
{
    if (index < 0 || index >= int(std::size(kResolutions)))
        return false;
    *width = kResolutions[index].width;
    *height = kResolutions[index].height;
    return true;
}

// Portrait swaps the two table values: index 3 becomes 480 wide and 800 high. Index 15, stored as
// 1080 by 1200, becomes 1200 by 1080. An invalid index keeps the current size.
void CVELMApp::SetResolutionByIndex(int index, bool portrait)
{
    unsigned w = 0, h = 0;
    if (!ResolutionSize(index, &w, &h))
        return;
    m_nWidth = portrait ? h : w;
    m_nHeight = portrait ? w : h;
}

// The codes are not in order of capacity: code 4 gives the smallest value, 648. Code 0 and unknown
// codes share the default of 1600.
unsigned CVELMApp::PictureCapacity(int flashCode)
{
    switch (flashCode) {
    case 1:
        return 3648;
    case 2:
        return 7744;
    case 3:
        return 15776;
    case 4:
        return 648;
    default:
        return 1600;
    }
}

void CVELMApp::SetPictureCapacity(int flashCode)
{
    m_nPictureSlots = PictureCapacity(flashCode);
}

// The names follow the table order, so a name's position is the index that ResolutionSize takes:
// position 3 reads "800*480".
QStringList CVELMApp::ResolutionNames()
{
    QStringList names;
    for (const Resolution &r : kResolutions)
        names << QStringLiteral("%1*%2").arg(r.width).arg(r.height);
    return names;
}

void CVELMApp::AddToClipboard(const std::shared_ptr<CDrawTypeGraph> &record)
{
    m_arrClipboard.append(record);
}

unsigned CVELMApp::ColorToDevice(int mode, uint32_t colour)
{
    return compiler::ColorToDevice(mode, colour);
}

unsigned CVELMApp::Crc16Step(uint8_t data, uint8_t crcLow, uint8_t crcHigh)
{
    return compiler::Crc16Step(data, crcLow, crcHigh);
}

QString CVELMApp::PictureDir() const
{
    return m_strProjectDir + QStringLiteral("/图片文件");
}

QString CVELMApp::ConfigDir() const
{
    return m_strProjectDir + QStringLiteral("/Configuration");
}

// An empty result means the name cannot be used as a file name. Callers must test for it before
// touching the disk and can show BadPageNameMessage. Checking the name before joining it keeps
// folder parts in a page name from leading outside the project folder.
QString CVELMApp::PageFilePath(const QString &pageName) const
{
    const QString fileName = pageName + QStringLiteral(".kvx");
    if (!platform::isBareFileName(fileName))
        return QString();
    return m_strProjectDir + QLatin1Char('/') + fileName;
}

QString CVELMApp::BadPageNameMessage(const QString &pageName)
{
    return QStringLiteral("画面名称不能用作文件名：") + pageName;
}

// ---------------------------------------------------------------------------------------------
// Commands, start-up and the project life cycle

namespace {

using namespace platform;

enum class Rule { Always, ProjectOpen, ProjectOpenSeries02 };

// Ids not listed here fall to the default and need an open project, so a new command that must
// work without one has to be added to the first group.
Rule RuleOf(int id)
{
    using namespace platform::cmd;
    switch (id) {
    case ID_NEW_PROJECT:
    case ID_OPEN_PROJECT:
    case ID_PRODUCTION_DOWNLOAD:
    case ID_ONLINE_DEBUG:
    case ID_WAVE_DEBUG:
    case ID_MACRO_COMPILER:
    case ID_APP_ABOUT:
        return Rule::Always;
    case ID_DISPLAY_EFFECT:
        return Rule::ProjectOpenSeries02;
    default:
        return Rule::ProjectOpen;
    }
}

// The ten-byte header of an empty user font registry.
const QByteArray kEmptyFontRegistry = fonts::UserHZKHeader{}.toBytes();

} // namespace

// The update handlers read m_bProjectOpen and m_nSeries each time they run. Opening a project or
// changing the series therefore needs no new registration, only another update of the command
// states.
void CVELMApp::ConnectCommand(int id, Handler handler)
{
    OnCommand(id, std::move(handler));
    switch (RuleOf(id)) {
    case Rule::Always:
        break;
    case Rule::ProjectOpen:
        OnUpdate(id, [this](platform::CCmdUI &ui) { ui.Enable(m_bProjectOpen); });
        break;
    case Rule::ProjectOpenSeries02:
        OnUpdate(id, [this](platform::CCmdUI &ui) { ui.Enable(m_bProjectOpen && (m_nSeries == 0 || m_nSeries == 2)); });
        break;
    }
}

QString CVELMApp::DefaultProjectLocation()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:/");
#else
    return QDir::homePath() + QLatin1Char('/');
#endif
}

void CVELMApp::SetMainTitle(const QString &title)
{
    if (m_pMainWnd)
        m_pMainWnd->SetWindowText(title);
}

// The path is made absolute and its earlier entry removed before it goes to the front, so one file
// does not fill two places. With A, B, C, D stored, opening C gives C, A, B, D.
void CVELMApp::AddToRecentFileList(const QString &path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    m_recentFiles.removeAll(full);
    m_recentFiles.prepend(full);
    while (m_recentFiles.size() > kRecentFiles)
        m_recentFiles.removeLast();
    QSettings settings = platform::appSettings();
    settings.beginGroup(QStringLiteral("Recent File List"));
    // Every key is visited, even when the list is shorter, so that an entry stored by an earlier,
    // longer list is removed and does not come back at the next start.
    for (int i = 0; i < kRecentFiles; ++i) {
        const QString key = QStringLiteral("File%1").arg(i + 1);
        if (i < m_recentFiles.size())
            settings.setValue(key, m_recentFiles[i]);
        else
            settings.remove(key);
    }
}

// Returns false only when the main frame cannot be created. A file on the command line that fails
// to open does not stop the start; the window then appears without it.
bool CVELMApp::InitInstance(const QStringList &arguments, bool runNewProject)
{
    // Recent files (four entries).
    {
        QSettings settings = platform::appSettings();
        settings.beginGroup(QStringLiteral("Recent File List"));
        m_recentFiles.clear();
        for (int i = 0; i < kRecentFiles; ++i) {
            const QString file = settings.value(QStringLiteral("File%1").arg(i + 1)).toString();
            if (!file.isEmpty())
                m_recentFiles << file;
        }
    }

    // The main frame with its bars and panes, and the page document template.
    auto *frame = new CMainFrame;
    if (!frame->OnCreate()) {
        delete frame;
        return false;
    }
    // The window is stored before any file is opened, because the opening functions use it as the
    // parent of their messages and fill its panes.
    m_pMainWnd = frame;
    m_bOwnsMainWnd = true;
    delete m_pDocTemplate;
    m_pDocTemplate = new CPageDocTemplate(frame);
    frame->LoadState();

    // The command line: a page file, or New Project when none is given.
    QString file;
    // Element 0 is the program itself, so the search starts at 1. Arguments beginning with "-" are
    // skipped, and the first other one is taken as the file.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (!arg.startsWith(QLatin1Char('-'))) {
            file = arg;
            break;
        }
    }

    // The defaults must come before the file is opened: OpenProjectFile overwrites them with the
    // project's own values, and a later call would undo that.
    InitProjectDefaults();

    if (file.endsWith(QStringLiteral(".kvgc"), Qt::CaseInsensitive))
        OpenProjectFile(file);
    else if (!file.isEmpty())
        OpenPageFile(file);
    else if (runNewProject)
        OnNewProject();

    frame->show();
    // The project state is settled at this point, so the commands are enabled or disabled to match
    // it.
    frame->m_pCommands->UpdateAll();
    return true;
}

// The ownership flag is cleared before the delete, so code reached from the window's destructor
// cannot start the same deletion again. The pointers are nulled as well, which lets a second call
// pass without effect.
int CVELMApp::ExitInstance()
{
    // The main window takes its page windows with it; both need this object and QApplication
    // while they go, so they go before either.
    if (m_bOwnsMainWnd) {
        m_bOwnsMainWnd = false;
        delete m_pMainWnd;
        m_pMainWnd = nullptr;
    }
    delete m_pDocTemplate;
    m_pDocTemplate = nullptr;
    return 0;
}

namespace {

// What New Project may have to put back when it does not create a project.
struct ProjectSnapshot {
    bool open;
    QString name, location, dir, file;
    int resolution;
    unsigned width, height, headerSize, pageSlots, pictureSlots, refresh;
    int series, flash, colorDepth;
    bool rotate, portrait;
    unsigned varBytes, strLen, strCount, fontSlots;

    // The values are matched to the fields by position, so their order must follow the
    // declaration. Two swapped members of the same type would compile and be restored into each
    // other. A new project member needs a field, an entry here and a line in Restore.
    static ProjectSnapshot Take(const CVELMApp &a)
    {
        return {a.m_bProjectOpen, a.m_strProjectName, a.m_strProjectLocation, a.m_strProjectDir, a.m_strProjectFile,
                a.m_nResolutionIndex, a.m_nWidth, a.m_nHeight, a.m_nHeaderSize, a.m_nPageSlots, a.m_nPictureSlots,
                a.m_nRefreshInterval, a.m_nSeries, a.m_nFlashSize, a.m_nColorDepth, a.m_bRotate180, a.m_bPortrait,
                a.m_nVarRegBytes, a.m_nStringRegLength, a.m_nStringRegCount, a.m_nFontSlots};
    }
    void Restore(CVELMApp &a) const
    {
        a.m_bProjectOpen = open;
        a.m_strProjectName = name;
        a.m_strProjectLocation = location;
        a.m_strProjectDir = dir;
        a.m_strProjectFile = file;
        a.m_nResolutionIndex = resolution;
        a.m_nWidth = width;
        a.m_nHeight = height;
        a.m_nHeaderSize = headerSize;
        a.m_nPageSlots = pageSlots;
        a.m_nPictureSlots = pictureSlots;
        a.m_nRefreshInterval = refresh;
        a.m_nSeries = series;
        a.m_nFlashSize = flash;
        a.m_nColorDepth = colorDepth;
        a.m_bRotate180 = rotate;
        a.m_bPortrait = portrait;
        a.m_nVarRegBytes = varBytes;
        a.m_nStringRegLength = strLen;
        a.m_nStringRegCount = strCount;
        a.m_nFontSlots = fontSlots;
    }
};

// Does nothing without a main window. Otherwise it empties the build output, drops the page items
// and puts the given text at the root of the tree.
void ClearProjectPanes(CMainFrame *frame, const QString &rootText)
{
    if (!frame)
        return;
    frame->m_wndOutput->m_wndOutputBuild->ResetContent();
    frame->m_wndProjectPane->DeletePageItems();
    frame->m_wndProjectPane->SetRootText(rootText);
}

// The project's question before its page windows close, "是否保存当前工程？": Yes saves every
// page, No gives their changes up. False (no window closed) when a page with unsaved changes
// could not be saved: the user has been told which.
bool CloseProjectPages(CVELMApp &app)
{
    using namespace platform;
    const bool save = ui::Ask(QStringLiteral("是否保存当前工程？"), ui::Buttons::YesNo, ui::IDYES, ui::Icon::Question,
                              app.m_pMainWnd) == ui::IDYES;
    // Without a main window the document template closes the pages, and the caller may go on.
    if (!app.m_pMainWnd) {
        app.CloseAllPages();
        return true;
    }
    return app.m_pMainWnd->ClosePageWindows(save ? CMainFrame::UnsavedPages::Save : CMainFrame::UnsavedPages::Discard);
}

bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    return platform::binio::replaceFile(path, bytes, error);
}

} // namespace

// The tree is rebuilt from the project file, not from the open windows, so OnNewPage calls this
// after the new slot has been written. Names are passed on as the bytes stored in the file.
void CVELMApp::RefreshPageTree()
{
    if (!m_pMainWnd)
        return;
    QList<projectfile::PageSlot> pages;
    projectfile::ReadPages(m_strProjectFile, &pages);
    QList<std::pair<int, QByteArray>> items;
    items.reserve(pages.size());
    for (const projectfile::PageSlot &p : pages)
        items.append({p.number, p.name});
    m_pMainWnd->m_wndProjectPane->SetPageItems(items);
}

void CVELMApp::CloseAllPages()
{
    if (m_pDocTemplate)
        m_pDocTemplate->CloseAllDocuments();
}

// Works on the live members: the wizard edits them directly, so a snapshot is taken first and put
// back on cancel, on a refused overwrite and when the project file cannot be created. The project
// counts as open only after its file exists.
void CVELMApp::OnNewProject()
{
    const ProjectSnapshot before = ProjectSnapshot::Take(*this);

    // A page that could not be saved keeps the project open: no wizard runs.
    if (m_bProjectOpen && m_nOpenPages != 0 && !CloseProjectPages(*this))
        return;

    m_strProjectName.clear();
    m_strProjectLocation = DefaultProjectLocation();
    // Index 3 is the 800 by 480 row of kResolutions; index, width and height have to be changed
    // together.
    m_nResolutionIndex = 3;
    m_nWidth = 800;
    m_nHeight = 480;
    m_bRotate180 = false;
    m_bPortrait = false;
    m_nSeries = 0;
    m_nFlashSize = 0;
    m_nColorDepth = 0;
    m_nRefreshInterval = 1;
    m_bWizardDone = false;

    {
        // The wizard reports success through m_bWizardDone, not through the result of RunModal,
        // which is why the flag is cleared just above.
        CNewProjectNameDlg first(m_pMainWnd);
        platform::ui::RunModal(&first);
    }
    // A cancelled wizard leaves the previous project as it was (its pages are closed).
    if (!m_bWizardDone) {
        before.Restore(*this);
        return;
    }

    // The location is joined without a separator, so it must end in one, as the default does.
    // "C:/" and the name "Pump" give the folder "C:/Pump" and the file "C:/Pump/Pump.kvgc".
    const QString dir = m_strProjectLocation + m_strProjectName;
    const QString file = dir + QLatin1Char('/') + m_strProjectName + QStringLiteral(".kvgc");
    if (QFileInfo::exists(file)) {
        const int answer = platform::ui::Ask(QStringLiteral("工程文件已存在：%1\n是否覆盖原有工程？").arg(file),
                                             platform::ui::Buttons::YesNo, platform::ui::IDNO,
                                             platform::ui::Icon::Warning, m_pMainWnd);
        if (answer != platform::ui::IDYES) {
            before.Restore(*this);
            return;
        }
    }

    // The folder has to exist before the project file can be created inside it.
    QDir().mkpath(dir);
    projectfile::NewProjectSettings settings;
    settings.resolutionIndex = m_nResolutionIndex;
    settings.rotate180 = m_bRotate180;
    settings.portrait = m_bPortrait;
    settings.series = m_nSeries;
    settings.flashCode = m_nFlashSize;
    settings.colorDepth = m_nColorDepth;
    settings.refreshInterval = m_nRefreshInterval;
    settings.width = m_nWidth;
    settings.height = m_nHeight;
    QString error;
    if (!projectfile::CreateProjectFile(file, settings, &error)) {
        platform::ui::WarningBox(QStringLiteral("工程文件创建失败：%1").arg(file) + QLatin1Char('\n') + error, m_pMainWnd);
        before.Restore(*this);
        return;
    }

    // From here on the new project replaces the old one and the snapshot is no longer used. The
    // paths are set before ConfigDir is called below, because it builds on m_strProjectDir.
    m_bProjectOpen = true;
    m_nOpenPages = 0;
    m_strProjectDir = dir;
    m_strProjectFile = file;
    m_nHeaderSize = projectfile::kHeaderSize;
    m_nPageSlots = projectfile::kPageSlots;
    // These limits are derived from the series and flash code the wizard left in the members, so
    // they follow the wizard and not the defaults.
    SetSeriesLimits(m_nSeries);
    SetPictureCapacity(m_nFlashSize);

    QDir project(dir);
    project.mkpath(QStringLiteral("图片文件"));
    project.mkpath(QStringLiteral("Configuration"));
    const QString config = ConfigDir();
    const std::pair<QString, QByteArray> configFiles[] = {
        {config + QStringLiteral("/UserHZK.hex"), kEmptyFontRegistry},
        {registerconfig::VariableFilePath(config), QByteArray()},
        {registerconfig::StringFilePath(config), QByteArray()},
        {registerconfig::WaveformFilePath(config), registerconfig::StandardWaveformBlock()},
    };
    // The files are written even if the folder already held some, so overwriting a project also
    // resets its register tables and font registry. A failed write is reported for that file, and
    // the remaining ones are still written.
    for (const auto &[path, bytes] : configFiles) {
        QString fileError;
        if (!WriteWholeFile(path, bytes, &fileError))
            platform::ui::WarningBox(platform::binio::writeFailedMessage(path, fileError), m_pMainWnd);
    }

    m_nBuildSucceeded = 0;
    m_nBuildErrors = 0;
    m_nBuildWarnings = 0;
    ClearProjectPanes(m_pMainWnd, m_strProjectName);
    SetMainTitle(m_strTitlePrefix + QDir::toNativeSeparators(m_strProjectDir));
}

void CVELMApp::OnOpenProject()
{
    // Goes on only once the project is closed: a page that could not be saved keeps it open.
    OnCloseProject();
    if (m_bProjectOpen)
        return;

    const QString path = platform::ui::current().openFileName(m_pMainWnd, QStringLiteral("打开"), QString(),
                                                              QStringLiteral("QK7700工程文件(*.kvgc)"));
    // The previous project is already closed by now, so cancelling the file dialog leaves no
    // project open.
    if (path.isEmpty())
        return;
    OpenProjectFile(path);
}

bool CVELMApp::OpenProjectFile(const QString &path)
{
    // The file is read and checked before anything changes: a missing or damaged project
    // leaves no project open.
    projectfile::ProjectSettings settings;
    const projectfile::Status status = projectfile::OpenProject(path, &settings);
    switch (status) {
    case projectfile::Status::Ok:
        break;
    case projectfile::Status::Missing:
        platform::ui::WarningBox(QStringLiteral("无法找到") + path, m_pMainWnd);
        return false;
    case projectfile::Status::Unreadable:
        platform::ui::WarningBox(QStringLiteral("无法打开工程文件") + path, m_pMainWnd);
        return false;
    case projectfile::Status::Damaged:
        platform::ui::WarningBox(QStringLiteral("意外的文件格式。\n") + path, m_pMainWnd);
        return false;
    }
    // The page list is read before the members are set, for the same reason as the settings:
    // failing here must not leave a half-switched project.
    QList<projectfile::PageSlot> pages;
    if (projectfile::ReadPages(path, &pages) != projectfile::Status::Ok) {
        platform::ui::WarningBox(QStringLiteral("意外的文件格式。\n") + path, m_pMainWnd);
        return false;
    }
    if (settings.repairNotSaved)
        platform::ui::WarningBox(QStringLiteral("工程文件中有未设置的项，已在内存中修复，但无法写回文件，工程无法保存：%1\n")
                                     .arg(path) + settings.repairError,
                                 m_pMainWnd);

    // For "D:/work/Pump.v2.kvgc" the name is "Pump.v2", since completeBaseName cuts only the last
    // suffix, and the folder is "D:/work". The absolute forms keep the paths valid if the working
    // directory changes.
    const QFileInfo info(path);
    m_bProjectOpen = true;
    m_nOpenPages = 0;
    m_strProjectFile = info.absoluteFilePath();
    m_strProjectName = info.completeBaseName();
    m_strProjectDir = info.absolutePath();
    ClearProjectPanes(m_pMainWnd, m_strProjectName);
    SetMainTitle(m_strTitlePrefix + QDir::toNativeSeparators(m_strProjectDir));

    // Header size and page slots come from the layout found in the file, whereas OnNewProject uses
    // the constants for new files.
    m_nHeaderSize = settings.layout.headerSize;
    m_nResolutionIndex = settings.resolutionIndex;
    m_bRotate180 = settings.rotate180;
    m_bPortrait = settings.portrait;
    m_nSeries = settings.series;
    SetSeriesLimits(m_nSeries);
    m_nFlashSize = settings.flashCode;
    m_nColorDepth = settings.colorDepth;
    m_nWidth = settings.width;
    m_nHeight = settings.height;
    m_nPageSlots = settings.layout.pageSlots;
    if (m_pMainWnd) {
        QList<std::pair<int, QByteArray>> items;
        items.reserve(pages.size());
        for (const projectfile::PageSlot &p : pages)
            items.append({p.number, p.name});
        m_pMainWnd->m_wndProjectPane->SetPageItems(items);
    }
    // The picture slots are taken from the file, not computed from the flash code by
    // SetPictureCapacity.
    m_nPictureSlots = settings.pictureSlots;
    m_nBuildSucceeded = 0;
    m_nBuildErrors = 0;
    m_nBuildWarnings = 0;
    return true;
}

// The question about saving appears only when pages are open. Callers learn the outcome from
// m_bProjectOpen: it stays set when a page could not be saved, and OnOpenProject stops on that.
void CVELMApp::OnCloseProject()
{
    if (m_nOpenPages == 0)
        CloseAllPages();
    else if (!CloseProjectPages(*this))
        return; // a page that could not be saved keeps the project open
    m_bProjectOpen = false;
    m_nOpenPages = 0;
    ClearProjectPanes(m_pMainWnd, QStringLiteral("工程"));
    SetMainTitle(m_strTitlePrefix);
}

void CVELMApp::OnOpenAllPage()
{
    if (!QFileInfo::exists(m_strProjectFile)) {
        platform::ui::WarningBox(QStringLiteral("无法找到") + m_strProjectFile, m_pMainWnd);
        return;
    }
    QList<projectfile::PageSlot> pages;
    if (projectfile::ReadPages(m_strProjectFile, &pages) != projectfile::Status::Ok) {
        platform::ui::WarningBox(QStringLiteral("意外的文件格式。\n") + m_strProjectFile, m_pMainWnd);
        return;
    }
    for (const projectfile::PageSlot &p : pages) {
        const QString name = platform::gbk::toUnicode(p.name);
        const QString path = PageFilePath(name);
        if (path.isEmpty()) {
            // A slot name that leads out of the project folder is named and skipped.
            platform::ui::WarningBox(BadPageNameMessage(name), m_pMainWnd);
            continue;
        }
        bool alreadyOpen = false;
        // A null frame means this page could not be opened, and the loop goes on with the next
        // one.
        CChildFrame *frame = OpenPageFrame(path, &alreadyOpen);
        // A page that was open already keeps its unsaved changes marked.
        if (frame && !alreadyOpen)
            frame->GetDocument()->SetModifiedFlag(false);
    }
}

// Returns where a page is to be saved, or an empty string when its title is no usable file name.
// The title may come with or without the suffix: "Main" and "Main.kvx" both give "Main.kvx" in the
// project folder. A page from another folder returns before the name check, because its own path
// is used and not its title.
QString CVELMApp::SaveAllTarget(const QString &title, const QString &ownPath) const
{
    QString name = title;
    if (!name.endsWith(QStringLiteral(".kvx")))
        name += QStringLiteral(".kvx");
    const QString projectPath = m_strProjectDir + QLatin1Char('/') + name;
    // A page opened from another folder is saved where it came from: it must not replace the
    // project's page of the same name.
    if (!ownPath.isEmpty() && QFileInfo(ownPath).absoluteDir() != QDir(m_strProjectDir))
        return ownPath;
    if (!platform::isBareFileName(name))
        return QString();
    return projectPath;
}

// Each page is handled on its own: a bad name or a failed save does not stop the others. The
// modified flag is cleared only after DoSave succeeds, so an unsaved page stays marked.
void CVELMApp::OnSaveAll()
{
    if (!m_pMainWnd || !m_pDocTemplate)
        return;
    const QList<CChildFrame *> frames = m_pDocTemplate->Frames();
    for (CChildFrame *frame : frames) {
        CVELMDoc *doc = frame->GetDocument();
        const QString target = SaveAllTarget(doc->GetTitle(), doc->GetPathName());
        if (target.isEmpty()) {
            platform::ui::WarningBox(BadPageNameMessage(pagecommands::PageName(doc->GetTitle())), m_pMainWnd);
            continue;
        }
        if (frame->DoSave(target))
            doc->SetModifiedFlag(false);
    }
}

// Checks the name, the file and the slot number before writing anything, then enters the page in
// the project file, creates its window and saves it. The tree is refreshed last, so that it reads
// the new entry.
void CVELMApp::OnNewPage()
{
    using namespace platform;
    if (!QFileInfo::exists(m_strProjectFile)) {
        ui::WarningBox(QStringLiteral("无法找到") + m_strProjectFile, m_pMainWnd);
        return;
    }
    QList<projectfile::PageSlot> pages;
    projectfile::ReadPages(m_strProjectFile, &pages);
    const int free = projectfile::FirstFreeSlot(pages, m_nPageSlots);

    PageSettingsValues values;
    // With no free slot, number 0 is proposed. That is only a suggestion: the user can change it,
    // and the slot check below still decides.
    values.number = unsigned(free < 0 ? 0 : free);
    values.name = QStringLiteral("Image %1").arg(values.number);
    if (!m_fnPageSettingsDialog || !m_fnPageSettingsDialog(values))
        return;

    const QString path = PageFilePath(values.name);
    if (path.isEmpty()) {
        ui::WarningBox(BadPageNameMessage(values.name), m_pMainWnd);
        return;
    }
    if (QFileInfo::exists(path)) {
        ui::WarningBox(QStringLiteral("已存在") + path, m_pMainWnd);
        return;
    }
    // A DrawingPage gets no entry in the project file, so its number is not checked against the
    // slots.
    if (values.type != CHuaTypeGraph::DrawingPage) {
        if (!QFileInfo::exists(m_strProjectFile)) {
            ui::WarningBox(QStringLiteral("无法找到") + m_strProjectFile, m_pMainWnd);
            return;
        }
        bool used = false;
        QByteArray oldName;
        // One message covers three cases: a number beyond the slot count, a slot that cannot be
        // read and a slot in use. The range test comes first, so ReadSlot is not called with a
        // number that is too large. Number 7 is shown as 0007.
        if (values.number >= m_nPageSlots
            || projectfile::ReadSlot(m_strProjectFile, int(values.number), &used, &oldName) != projectfile::Status::Ok
            || used) {
            ui::WarningBox(QStringLiteral("已存在%1编号画面").arg(values.number, 4, 10, QLatin1Char('0')), m_pMainWnd);
            return;
        }
        QString error;
        if (!projectfile::WriteSlot(m_strProjectFile, int(values.number), true, gbk::fromUnicode(values.name), &error)) {
            ui::WarningBox(platform::binio::writeFailedMessage(m_strProjectFile, error), m_pMainWnd);
            return;
        }
    }

    // The list is reduced to this single record before OpenNewDocument, the same hand-over that
    // HandOverPageRecord performs for existing files.
    m_arrPageInfo.clear();
    m_arrPageInfo.append(CHuaTypeGraph::Make(int(values.number), values.type, values.refreshType, values.background,
                                             values.foreground));
    if (!m_pDocTemplate)
        return;
    CChildFrame *frame = m_pDocTemplate->OpenNewDocument();
    if (!frame->DoSave(path)) {
        ui::WarningBox(QStringLiteral("画面保存不成功！"), m_pMainWnd);
        return;
    }
    frame->GetDocument()->SetModifiedFlag(false);
    RefreshPageTree();
}

void CVELMApp::OnOpenPage()
{
    const QString path = platform::ui::current().openFileName(m_pMainWnd, QStringLiteral("打开"), QString(),
                                                              QStringLiteral("QK7700 Files(*.kvx)"));
    if (path.isEmpty())
        return;
    CChildFrame *frame = OpenPageFrame(path, nullptr);
    if (!frame)
        return;
    // The page is written back to its own path right after opening and is marked unmodified only
    // if that succeeds.
    if (frame->DoSave(frame->GetDocument()->GetPathName()))
        frame->GetDocument()->SetModifiedFlag(false);
}

// Common way into an existing page file; null means no window was opened. alreadyOpen may be null,
// and it is set to false first so that the early returns leave it defined. The record hand-over
// must stay ahead of OpenDocumentFile.
CChildFrame *CVELMApp::OpenPageFrame(const QString &path, bool *alreadyOpen)
{
    if (alreadyOpen)
        *alreadyOpen = false;
    if (!QFileInfo::exists(path)) {
        platform::ui::WarningBox(QStringLiteral("无法找到") + path, m_pMainWnd);
        return nullptr;
    }
    HandOverPageRecord(path);
    if (!m_pDocTemplate)
        return nullptr;
    return m_pDocTemplate->OpenDocumentFile(path, alreadyOpen);
}

void CVELMApp::HandOverPageRecord(const QString &path)
{
    // The page record is taken from the file itself before the document loads it.
    QByteArray head;
    {
        QFile f(path);
        // 67 bytes reach exactly to the end of the last field used, four bytes at offset 63. If
        // the file cannot be opened or is shorter, the missing fields become 0 through value_or.
        if (platform::binio::openForReading(f))
            head = f.read(67);
    }
    using platform::binio::u8At;
    using platform::binio::u16At;
    using platform::binio::u32At;
    const int number = u16At(head, 19).value_or(0);
    int type = u8At(head, 23).value_or(0);
    int refresh = u8At(head, 24).value_or(0);
    // A type or refresh byte of 0xCD is treated as 0.
    if (type == 0xCD)
        type = 0;
    if (refresh == 0xCD)
        refresh = 0;
    // The mask keeps the low 24 bits as the colour, so a stored 0xCDFF8040 becomes 0xFF8040.
    const uint32_t background = u32At(head, 59).value_or(0) & 0xFFFFFF;
    const uint32_t foreground = u32At(head, 63).value_or(0) & 0xFFFFFF;
    m_arrPageInfo.clear();
    m_arrPageInfo.append(CHuaTypeGraph::Make(number, type, refresh, background, foreground));
}

bool CVELMApp::OpenPageFile(const QString &path)
{
    return OpenPageFrame(path, nullptr) != nullptr;
}

void CVELMApp::OnProjectSettings()
{
    pagecommands::OnProjectSettings(*this);
}

// The compiler takes its input from this object through FromApp, and StoreInApp puts the outcome
// back once the run is over. The host's last line is shown after that, when the stored results are
// up to date.
void CVELMApp::OnCompile()
{
    CShellCompileHost host(*this);
    compiler::ProjectCompiler run(compiler::ProjectCompiler::FromApp(*this), host);
    const compiler::CompileOutcome outcome = run.Run();
    compiler::ProjectCompiler::StoreInApp(outcome, *this);
    host.ShowLastLine();
}

void CVELMApp::OnAppAbout()
{
    CAboutDlg about(m_pMainWnd);
    platform::ui::RunModal(&about);
}

void CVELMApp::OnMacroCompiler()
{
    macro::OpenMacroWindow(m_pMainWnd);
}
