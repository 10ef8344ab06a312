#pragma once
// The application object: the state of the open project, the terminal's dimensions and register
// limits, the hand-over lists for new page views and picture conversion, the editor clipboard
// and the build counters. There is one instance for the whole run (theApp()).

#include "platform/commands.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class CChildFrame;
class CDrawTypeGraph;
class CHuaTypeGraph;
class CMainFrame;
class CPageDocTemplate;

// The values of the page settings dialog that New Page runs.
struct PageSettingsValues {
    bool editPage = false;
    unsigned number = 0;
    QString name;
    int type = 0;        // 0 normal page, 1 popup page, 2 drawing page
    int refreshType = 0; // 0 keep the page underneath while a popup shows, 1 redraw it
    uint32_t background = 0;
    uint32_t foreground = 0xFFFFFF;
};

class CVELMApp : public QObject, public platform::CommandTarget {
    Q_OBJECT

public:
    explicit CVELMApp(QObject *parent = nullptr);
    ~CVELMApp() override;

    // The one application object; created on first use.
    static CVELMApp &instance();
    // Replaces the application object with a fresh one (tests start every case from scratch).
    static void resetInstance();
    // Ends the application object at the end of the run, while QApplication still exists.
    static void destroyInstance();

    // The project defaults set at start-up before any project opens.
    void InitProjectDefaults();

    // Start-up: settings, recent files, the page document template, the main frame, the
    // command line (a project file *.kvgc opens as the project, any other file as a page
    // through OpenPageFile; no file runs New Project unless runNewProject is false), then the
    // main window is shown. False when the frame fails.
    bool InitInstance(const QStringList &arguments, bool runNewProject = true);
    // Shut-down: the page windows, the main window and the document template go here, while
    // QApplication is still there to take them down.
    int ExitInstance();

    // The parent folder the wizard starts from.
    static QString DefaultProjectLocation();

    // Project commands.
    void OnNewProject();
    void OnOpenProject();
    // Open Project's work once the file is chosen: reads and checks it, then opens it.
    // False (after the message) when the file is missing or damaged.
    bool OpenProjectFile(const QString &path);
    void OnCloseProject();
    void OnOpenAllPage();
    void OnSaveAll();
    // Page commands.
    void OnNewPage();
    void OnOpenPage();
    // Terminal settings of the open project (the page commands' terminal settings).
    void OnProjectSettings();
    // The modeless macro-instruction window (command 32922).
    void OnMacroCompiler();
    // Compiles the open project into its download image, writing the Build list.
    void OnCompile();
    // Opens one page file in a page window (or activates the window that shows it already).
    // True when the page is shown afterwards.
    bool OpenPageFile(const QString &path);
    void OnAppAbout();

    // Connects the handler of a command that another subsystem implements (compiler,
    // download, debugging, macro window, settings and register tables, fonts). Its enable
    // rule is the application's; until it is connected the command stays disabled.
    void ConnectCommand(int id, Handler handler);

    // The page settings dialog New Page runs ("画面设置", CNewHuamianDlg, by default);
    // returns false when cancelled.
    std::function<bool(PageSettingsValues &)> m_fnPageSettingsDialog;

    // The recent-file list (four entries, most recent first), kept in the settings.
    void AddToRecentFileList(const QString &path);
    QStringList m_recentFiles;
    static constexpr int kRecentFiles = 4;

    // Sets the main window's title.
    void SetMainTitle(const QString &title);
    // Rebuilds the project tree's page items from the project file.
    void RefreshPageTree();
    // Closes every page window without asking.
    void CloseAllPages();
    // OpenPageFile's work: the page frame shown afterwards (nullptr when the page could not be
    // opened); alreadyOpen tells whether it was open before.
    CChildFrame *OpenPageFrame(const QString &path, bool *alreadyOpen);
    // Puts the page record read from a page file's head into m_arrPageInfo for the page data
    // about to load that file.
    void HandOverPageRecord(const QString &path);
    // Where Save All writes a page of this title and path ("" when nowhere safe).
    QString SaveAllTarget(const QString &title, const QString &ownPath) const;

    CMainFrame *m_pMainWnd = nullptr;
    CPageDocTemplate *m_pDocTemplate = nullptr;
    bool m_bHiColorIcons = true;

    // Register limits of a terminal series; a code outside 0..5 sets only the record sizes.
    void SetSeriesLimits(int series);
    // Screen size of a resolution index (17 entries); portrait swaps width and height; an
    // index outside the table leaves the size unchanged.
    void SetResolutionByIndex(int index, bool portrait);
    // Picture table capacity of a flash size code.
    void SetPictureCapacity(int flashCode);
    // Landscape size of a resolution index; false outside the table.
    static bool ResolutionSize(int index, unsigned *width, unsigned *height);
    // Picture capacity of a flash size code.
    static unsigned PictureCapacity(int flashCode);
    // The list texts of the resolution table, "320*240" ... "1280*768".
    static QStringList ResolutionNames();

    void AddToClipboard(const std::shared_ptr<CDrawTypeGraph> &record);

    // Device colour word of an editor colour, and the CRC-16/MODBUS step (one of each program-wide).
    static unsigned ColorToDevice(int mode, uint32_t colour);
    static unsigned Crc16Step(uint8_t data, uint8_t crcLow, uint8_t crcHigh);

    // Paths inside the project folder.
    QString PictureDir() const;
    QString ConfigDir() const;
    // The page file of a page name; empty when the name (from the project file's slot table,
    // a dialog or a document title) cannot be a bare file name in the project folder.
    QString PageFilePath(const QString &pageName) const;
    // The message shown when a page name cannot become a page file name.
    static QString BadPageNameMessage(const QString &pageName);

    // Members, in the order the application object declares them.
    QString m_strTitlePrefix;
    bool m_bProjectOpen = false;
    QString m_strProjectName;
    QString m_strProjectLocation;
    QString m_strProjectDir;
    QString m_strProjectFile;
    unsigned m_nOpenPages = 0;
    int m_nResolutionIndex = 0;
    QList<std::shared_ptr<CHuaTypeGraph>> m_arrPageInfo;
    unsigned m_nHeaderSize = 0;
    unsigned m_nPageSlots = 0;
    unsigned m_nPictureSlots = 0;
    unsigned m_nWidth = 0;
    unsigned m_nHeight = 0;
    int m_nSeries = 0;
    bool m_bRotate180 = false;
    bool m_bPortrait = false;
    int m_nFlashSize = 0;
    int m_nColorDepth = 0;
    unsigned m_nRefreshInterval = 0;
    bool m_bWizardDone = false;
    QList<std::shared_ptr<CDrawTypeGraph>> m_arrClipboard;
    QList<std::shared_ptr<CDrawTypeGraph>> m_arrPictureControl;
    unsigned m_nFontSlots = 0;
    unsigned m_nVarRegBytes = 0;
    unsigned m_nStringRegLength = 0;
    unsigned m_nStringRegCount = 0;
    unsigned m_nBuildErrors = 0;
    unsigned m_nBuildSucceeded = 0;
    unsigned m_nBuildWarnings = 0;
    unsigned m_nVarRecordSize = 0;
    unsigned m_nStringRecordSize = 0;

    // Whether the main frame was created by InitInstance (and is owned here).
    bool m_bOwnsMainWnd = false;

    // Increments and decrements of the open-page count never wrap.
    void PageViewCreated() { ++m_nOpenPages; }
    void PageViewDestroyed()
    {
        if (m_nOpenPages > 0)
            --m_nOpenPages;
    }
};

// The application object, as every part of the program reaches it.
inline CVELMApp &theApp() { return CVELMApp::instance(); }
