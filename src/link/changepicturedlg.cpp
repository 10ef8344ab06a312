/*
 * Lets the user pair project pictures with replacement files and then save the pairs into the
 * project, send them to the terminal or write them to a file. The row number ties the parts
 * together: m_pictures, the left list and the right list share one index, and m_selectedRow says
 * which row a replacement is for. Chosen pairs collect in m_replacements. Saving goes through a
 * PictureReplaceHost, while downloading and file making both start from the frame file that a
 * PictureFrameFileBuilder writes. build() has to run before OnInitDialog(), which fills the
 * widgets it creates.
 */
#include "link/changepicturedlg.h"

#include "app/childfrm.h"
#include "app/pagedoctemplate.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "app/projectfile.h"
#include "editor/velmview.h"
#include "link/downloadlink.h"
#include "link/picturereplacedownload.h"
#include "link/projectdownload.h"
#include "link/xiazaigongchengdlg.h"
#include "platform/binio.h"
#include "platform/filename.h"
#include "platform/gbk.h"
#include "platform/portlist.h"
#include "platform/serial.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace devicelink {

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Takes a snapshot of the application's project settings. The dialog works on this copy, of which
// only the slot count is refreshed later, after a save.
PictureProject projectFromApp()
{
    const CVELMApp &app = theApp();
    PictureProject p;
    p.projectDir = app.m_strProjectDir;
    p.projectFile = app.m_strProjectFile;
    p.pictureSlots = app.m_nPictureSlots;
    p.series = app.m_nSeries;
    p.colorDepth = app.m_nColorDepth;
    p.portrait = app.m_bPortrait;
    return p;
}

// The save step's pages and compile run in the running program: each page in its editor
// window, saved through its document; the Compile command's run with its Build list.
class AppPictureReplaceHost : public PictureReplaceHost
{
public:
    explicit AppPictureReplaceHost(QWidget *parent) : m_parent(parent) {}

    // The returned list belongs to the page's view, so it must not be deleted and is usable only
    // while that view lives. Null means that the window, its document or its view is missing.
    QList<std::shared_ptr<CDrawTypeGraph>> *OpenAndSavePage(const QString &path) override
    {
        CChildFrame *frame = theApp().OpenPageFrame(path, nullptr);
        if (!frame || !frame->GetDocument())
            return nullptr;
        CVELMDoc *doc = frame->GetDocument();
        // The modified flag is cleared only when the save reports success, so an unsaved page
        // still counts as changed.
        if (doc->OnSaveDocument(path))
            doc->SetModifiedFlag(false);
        PageViewData *view = doc->GetView();
        return view ? &view->m_arrGraph : nullptr;
    }

    // Looks for an existing window only and opens none; a page without a window has nothing to
    // mark or repaint.
    void PageChanged(const QString &path) override
    {
        CVELMApp &app = theApp();
        CChildFrame *frame = app.m_pDocTemplate ? app.m_pDocTemplate->FindFrame(path) : nullptr;
        if (!frame)
            return;
        // The renamed slots reach the file with the compile run's save; until then the page
        // counts as changed.
        if (frame->GetDocument())
            frame->GetDocument()->SetModifiedFlag(true);
        if (CVELMView *view = frame->GetActiveView())
            view->viewport()->update();
    }

    // The result is read from the application's build flag after the run, because the call to
    // OnCompile hands back nothing that is used here.
    bool Compile() override
    {
        theApp().OnCompile();
        return theApp().m_nBuildSucceeded != 0;
    }

    void MessageBox(const QString &text) override { platform::ui::PlainBox(text, m_parent); }

private:
    // Not owned; serves only as the parent of the message boxes.
    QWidget *m_parent;
};

// Both lists come from here, so they have the same columns and a row of one reads across to the
// same row of the other. The parent widget owns the list.
QTreeWidget *makeList(QWidget *parent, const QString &name)
{
    auto *list = new QTreeWidget(parent);
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("图片名")});
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setColumnWidth(0, 40);
    list->setColumnWidth(1, 180);
    list->setAccessibleName(name);
    return list;
}

// A click in the left list names the row under the pointer, or none on an empty part.
class RowClickFilter : public QObject
{
public:
    // The list is the filter's QObject parent, so the filter is deleted together with the list it
    // points to.
    RowClickFilter(QTreeWidget *list, CChangePictureDlg *dlg) : QObject(list), m_list(list), m_dlg(dlg) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // The filter is installed on the viewport, so the event position is already in the
            // coordinates that indexAt expects.
            const QModelIndex index = m_list->indexAt(mouse->position().toPoint());
            m_dlg->SelectRow(index.isValid() ? index.row() : -1);
        }
        // The event is not consumed; the tree still does its own highlighting and focus handling.
        return false;
    }

private:
    QTreeWidget *m_list;
    CChangePictureDlg *m_dlg;
};

} // namespace

CChangePictureDlg::CChangePictureDlg(QWidget *parent) : CChangePictureDlg(projectFromApp(), nullptr, parent) {}

// A null host means that the dialog makes its own, which works on the running program's page
// windows. The download object must exist before OnInitDialog, which gives it the frame file path.
CChangePictureDlg::CChangePictureDlg(const PictureProject &project, PictureReplaceHost *host, QWidget *parent)
    : QDialog(parent), m_project(project), m_host(host)
{
    if (!m_host) {
        // m_ownHost records ownership: it stays null for a host passed in by the caller, so the
        // destructor leaves that one alone.
        m_ownHost = new AppPictureReplaceHost(this);
        m_host = m_ownHost;
    }
    m_download = new PictureReplaceDownload(this);
    build();
    connect(m_download, &PictureReplaceDownload::warning, this,
            [this](const QString &text) { platform::ui::PlainBox(text, this); });
    connect(m_download, &PictureReplaceDownload::statusChanged, this, &CChangePictureDlg::setStatus);
    connect(m_download, &PictureReplaceDownload::transferChanged, this, &CChangePictureDlg::setTransferLook);
    OnInitDialog();
}

// The download object goes first, while the dialog's widgets still exist. Being a QObject, it
// leaves its parent's child list when deleted, so the base destructor does not delete it again.
CChangePictureDlg::~CChangePictureDlg()
{
    delete m_download; // releases the port
    m_download = nullptr;
    delete m_ownHost;
}

// Defined here rather than in the header, because turning a ComPortCombo pointer into a QComboBox
// pointer needs the full class, and the header only declares its name.
QComboBox *CChangePictureDlg::portList() const
{
    return m_ports;
}

void CChangePictureDlg::build()
{
    setWindowTitle(QStringLiteral("图片替换"));
    setObjectName(QStringLiteral("CChangePictureDlg"));

    m_left = makeList(this, QStringLiteral("工程图片"));
    m_right = makeList(this, QStringLiteral("替换图片"));
    // Mouse events of an item view arrive at its viewport, so a filter on the list itself would
    // miss the clicks.
    m_left->viewport()->installEventFilter(new RowClickFilter(m_left, this));
    // From the keyboard the current row is the selected one.
    connect(m_left, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The focus test keeps changes of the current row that happen while the focus is elsewhere
        // from choosing a row. The item is null when the list has no current row.
        if (item && m_left->hasFocus())
            SelectRow(m_left->indexOfTopLevelItem(item));
    });
    m_replaceButton = new QPushButton(QStringLiteral("替换为"), this);

    auto *com = new QGroupBox(QStringLiteral("COM口设置"), this);
    auto *grid = new QGridLayout(com);
    m_ports = new ComPortCombo(com);
    m_baud = new QComboBox(com);
    // The entries follow the order of DownloadBaudTable, because startTransfer passes on the index
    // of the chosen entry and not the rate.
    for (int baud : DownloadBaudTable)
        m_baud->addItem(QString::number(baud));
    auto addRow = [&](int row, const QString &label, QWidget *field) {
        auto *l = new QLabel(label, com);
        l->setBuddy(field);
        grid->addWidget(l, row, 0);
        grid->addWidget(field, row, 1);
    };
    addRow(0, QStringLiteral("COM口选择"), m_ports);
    addRow(1, QStringLiteral("波特率"), m_baud);

    m_save = new QCheckBox(QStringLiteral("保存替换的图片"), this);
    m_downloadBox = new QCheckBox(QStringLiteral("下载替换的图片"), this);
    m_alone = new QCheckBox(QStringLiteral("单独下载工程图片"), this);
    m_saveDownloadButton = new QPushButton(QStringLiteral("保存/下载"), this);
    m_makeFileButton = new QPushButton(QStringLiteral("生成文件"), this);
    m_status = new QLineEdit(this);
    m_status->setReadOnly(true);
    m_status->setAccessibleName(QStringLiteral("状态"));
    m_stopButton = new QPushButton(QStringLiteral("停止"), this);

    auto *lists = new QHBoxLayout;
    lists->addWidget(m_left, 1);
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(m_replaceButton);
    middle->addStretch();
    lists->addLayout(middle);
    lists->addWidget(m_right, 1);

    auto *boxes = new QGridLayout;
    boxes->addWidget(m_save, 0, 0);
    boxes->addWidget(m_downloadBox, 1, 0);
    boxes->addWidget(m_alone, 1, 1);
    boxes->addWidget(m_saveDownloadButton, 2, 0);
    boxes->addWidget(m_status, 2, 1);
    boxes->addWidget(m_stopButton, 2, 2);
    boxes->addWidget(m_makeFileButton, 3, 0);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(com);
    bottom->addLayout(boxes, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);

    // Each call puts its second widget right after its first, so the calls form a chain and a new
    // control has to be inserted in both neighbouring calls.
    QWidget::setTabOrder(m_left, m_replaceButton);
    QWidget::setTabOrder(m_replaceButton, m_right);
    QWidget::setTabOrder(m_right, m_ports);
    QWidget::setTabOrder(m_ports, m_baud);
    QWidget::setTabOrder(m_baud, m_save);
    QWidget::setTabOrder(m_save, m_downloadBox);
    QWidget::setTabOrder(m_downloadBox, m_alone);
    QWidget::setTabOrder(m_alone, m_saveDownloadButton);
    QWidget::setTabOrder(m_saveDownloadButton, m_makeFileButton);
    QWidget::setTabOrder(m_makeFileButton, m_status);
    QWidget::setTabOrder(m_status, m_stopButton);

    connect(m_replaceButton, &QPushButton::clicked, this, &CChangePictureDlg::OnBnClickedReplace);
    // The ports are listed again each time the list is about to open, so an adapter plugged in
    // while the dialog is open can appear.
    connect(m_ports, &ComPortCombo::aboutToDropDown, this, &CChangePictureDlg::EnumComPorts);
    // Every change of the selection, by mouse, keyboard or automation, names the port used.
    connect(m_ports, &QComboBox::currentIndexChanged, this, [this](int index) { m_portIndex = index; });
    // clicked is emitted for a user's click but not for setChecked, so the code can set the boxes
    // without changing the flags through these handlers.
    connect(m_save, &QCheckBox::clicked, this, [this](bool on) {
        if (!m_bAlone)
            m_bSave = on;
    });
    connect(m_downloadBox, &QCheckBox::clicked, this, [this](bool on) {
        if (!m_bAlone)
            m_bDownload = on;
    });
    connect(m_alone, &QCheckBox::clicked, this, &CChangePictureDlg::OnBnClickedAlone);
    connect(m_saveDownloadButton, &QPushButton::clicked, this, &CChangePictureDlg::OnBnClickedSaveDownload);
    connect(m_makeFileButton, &QPushButton::clicked, this, &CChangePictureDlg::OnBnClickedMakeFile);
    connect(m_stopButton, &QPushButton::clicked, this, &CChangePictureDlg::OnBnClickedStop);
}

// The box states set here must agree with the initial values of m_bSave, m_bDownload and m_bAlone
// in the class, since setChecked does not reach the handlers that write those flags.
void CChangePictureDlg::OnInitDialog()
{
    m_save->setChecked(true);
    m_downloadBox->setChecked(true);
    m_alone->setChecked(false);
    EnumComPorts();
    m_baud->setCurrentIndex(0);
    // From here on only setTransferLook changes this button.
    m_stopButton->setEnabled(false);
    m_download->setFrameFile(m_project.frameFilePath(), m_project.packetSize());
    LoadPictureList(false);
}

// m_portSlots is filled together with the combo box, so a combo index also picks the port number.
// The index is reset last because refilling the box can emit currentIndexChanged, which writes the
// same field.
void CChangePictureDlg::EnumComPorts()
{
    m_portSlots = platform::FillComPortList(m_ports);
    m_portIndex = 0;
}

// Rebuilds m_pictures and the left list together so that their indexes agree. If the project file
// is missing, both stay empty and the right list keeps its rows.
void CChangePictureDlg::LoadPictureList(bool keepRight)
{
    m_left->clear();
    m_pictures.clear();
    if (!QFileInfo::exists(m_project.projectFile)) {
        platform::ui::PlainBox(u(kNotFound) + m_project.projectFile, this);
        return;
    }
    QList<QByteArray> records;
    projectfile::ReadPictureTable(m_project.projectFile, m_project.pictureSlots, &records);
    m_pictures = DistinctPictureNames(records);
    if (!keepRight)
        m_right->clear();
    for (qsizetype k = 0; k < m_pictures.size(); ++k) {
        // The number shown is the index in m_pictures, counted from 0, and not a slot number of
        // the picture table. Names are stored as GBK bytes and converted only for display.
        m_left->addTopLevelItem(
            new QTreeWidgetItem({QString::number(k), platform::gbk::toUnicode(m_pictures.at(k))}));
        // The right list gets one blank row per picture, so that a replacement can later be
        // written beside its original: with three pictures, replacing row 2 fills the third blank
        // row.
        if (!keepRight)
            m_right->addTopLevelItem(new QTreeWidgetItem({QString(), QString()}));
    }
    // Drops a selection that the shorter list no longer has: with row 4 selected and four names
    // left, 4 >= 4 gives -1. A selection of -1 passes through unchanged.
    if (m_selectedRow >= m_pictures.size())
        m_selectedRow = -1;
}

// Any row outside m_pictures becomes -1, so callers can pass the raw result of a hit test or an
// index lookup.
void CChangePictureDlg::SelectRow(int row)
{
    m_selectedRow = (row >= 0 && row < m_pictures.size()) ? row : -1;
}

// An empty result means that no picture is selected, and the callers then do nothing. The range is
// tested again because LoadPictureList can empty m_pictures and return early without touching
// m_selectedRow.
QByteArray CChangePictureDlg::selectedName() const
{
    return m_selectedRow >= 0 && m_selectedRow < m_pictures.size() ? m_pictures.at(m_selectedRow) : QByteArray();
}

// Both name checks come before the copy, so a refused name leaves the picture directory as it was.
// The pair is recorded only after the copy has worked, so a failed copy leaves no entry in
// m_replacements.
void CChangePictureDlg::OnBnClickedReplace()
{
    const QByteArray oldName = selectedName();
    if (oldName.isEmpty())
        return;
    const QString chosen = platform::ui::current().openFileName(this, QString(), m_project.pictureDir(),
                                                                u(kPictureFilter));
    if (chosen.isEmpty())
        return;
    const QString newText = QFileInfo(chosen).fileName();
    const QByteArray newName = platform::gbk::fromUnicode(newText);
    if (const QString problem = CheckNewPictureName(oldName, newName); !problem.isEmpty()) {
        platform::ui::WarningBox(problem, this);
        return;
    }
    // A name that GBK cannot carry (it would not read back as the same file) is refused as well.
    if (const QString problem = platform::fileNameProblem(newText); !problem.isEmpty()) {
        platform::ui::WarningBox(problem, this);
        return;
    }
    const QString destination = QDir(m_project.pictureDir()).filePath(newText);
    if (!CopyPictureIntoProject(chosen, destination)) {
        platform::ui::PlainBox(u(kNotFound) + chosen, this);
        return;
    }
    // This only notes the pair; the project's pages are dealt with when the save step runs.
    SetReplacement(m_replacements, oldName, newName);
    // The row can be missing, because a reload with keepRight adds no rows to the right list;
    // topLevelItem then gives null.
    if (QTreeWidgetItem *row = m_right->topLevelItem(m_selectedRow)) {
        row->setText(0, QString::number(m_selectedRow));
        row->setText(1, newText);
    }
}

// The flag leads and the box follows it, so both agree even when this is called without a click.
// After leaving the alone mode both other flags are false, and the save/download button does
// nothing until one of the boxes is ticked again.
void CChangePictureDlg::OnBnClickedAlone()
{
    m_bAlone = !m_bAlone;
    m_alone->setChecked(m_bAlone);
    // Either way the save and download boxes come out unchecked; they are usable only while
    // the alone box is clear.
    m_bSave = false;
    m_bDownload = false;
    m_save->setChecked(false);
    m_downloadBox->setChecked(false);
    m_save->setEnabled(!m_bAlone);
    m_downloadBox->setEnabled(!m_bAlone);
}

// Call this only after the builder has succeeded, since the path given here is the file that the
// builder writes.
void CChangePictureDlg::startTransfer()
{
    m_download->setFrameFile(m_project.frameFilePath(), m_project.packetSize());
    // Port 0 stands for no usable choice. With an empty port list even the default index 0 is out
    // of range and ends up here.
    const unsigned port = (m_portIndex >= 0 && m_portIndex < m_portSlots.size()) ? m_portSlots.at(m_portIndex) : 0;
    m_download->Start(port, m_baud->currentIndex());
}

// In the alone mode the selected picture of the project is built and sent, and m_replacements
// plays no part. Otherwise the save step comes before the build, because its compile run can
// change the picture table and can also rule out the download.
void CChangePictureDlg::OnBnClickedSaveDownload()
{
    PictureFrameFileBuilder builder(m_project);
    // The callbacks capture the dialog, which is fine because the builder is local and ends with
    // this call.
    builder.status = [this](const QString &text) { setStatus(text); };
    builder.message = [this](const QString &text) { platform::ui::PlainBox(text, this); };

    if (m_bAlone) {
        const QByteArray name = selectedName();
        if (name.isEmpty())
            return;
        // Only whole pictures go out: a picture that could not be prepared stops the transfer
        // before it starts, its status line saying which.
        if (builder.BuildSingle(name) && builder.failed() == 0)
            startTransfer();
        return;
    }
    if (m_replacements.isEmpty())
        return;
    if (m_bSave) {
        bool compiled = true;
        // A save that returns false also ends the download. A failed compile run is reported
        // separately through compiled, so that the list can still be reloaded first.
        if (!SavePictureReplacements(m_project, m_replacements, *m_host, &compiled))
            return;
        // The compile run may have rebuilt the picture capacity.
        if (m_project.projectDir == theApp().m_strProjectDir && theApp().m_nPictureSlots)
            m_project.pictureSlots = theApp().m_nPictureSlots;
        // The left list now shows the table as it is after the save, while the right list keeps
        // the choices made so far.
        LoadPictureList(true);
        if (!compiled && m_bDownload) {
            // The picture table of a failed compile run does not describe the terminal's
            // pictures: nothing is sent.
            setStatus(QStringLiteral("编译有错误，替换的图片未下载"));
            return;
        }
    }
    if (m_bDownload) {
        // The builder is told whether the replacements were saved in this run. As with a single
        // picture, one failed picture is enough to hold back the transfer.
        if (builder.BuildReplacements(m_replacements, m_bSave) && builder.failed() == 0)
            startTransfer();
    }
}

// Leaves the buttons alone; their states follow the transferChanged signal through
// setTransferLook.
void CChangePictureDlg::OnBnClickedStop()
{
    m_download->OnBnClickedStop();
}

// Builds the same frame file as a download would, but copies it to a chosen place instead of
// sending it, so no port is needed.
void CChangePictureDlg::OnBnClickedMakeFile()
{
    const bool deep = m_project.colorDepth != 0;
    const QString filter = deep ? QStringLiteral("下载文件(*.kvn)") : QStringLiteral("下载文件(*.kvt)");
    const QString chosen = platform::ui::current().saveFileName(this, QString(), m_project.projectDir, filter);
    if (chosen.isEmpty())
        return;
    const QString target = DownloadFileTarget(chosen, m_project.colorDepth);
    PictureFrameFileBuilder builder(m_project);
    builder.status = [this](const QString &text) { setStatus(text); };
    builder.message = [this](const QString &text) { platform::ui::PlainBox(text, this); };
    if (!builder.BuildReplacements(m_replacements, m_bSave))
        return;
    // The chosen file is replaced only once the new one is whole: a failed copy keeps it.
    QString error;
    if (!platform::binio::copyFile(m_project.frameFilePath(), target, &error)) {
        platform::ui::PlainBox(platform::binio::writeFailedMessage(target, error), this);
        return;
    }
    platform::ui::PlainBox(QStringLiteral("文件生成完毕!"), this);
}

// Stop and save/download are enabled in turn, so the button cannot start a second transfer during
// a running one. Port and baud rate are locked for the same time.
void CChangePictureDlg::setTransferLook(bool transferring)
{
    m_stopButton->setEnabled(transferring);
    m_saveDownloadButton->setEnabled(!transferring);
    m_ports->setEnabled(!transferring);
    m_baud->setEnabled(!transferring);
}

void CChangePictureDlg::setStatus(const QString &text)
{
    m_status->setText(text);
}

// The dialog lives on the stack, so its destructor, which releases the port, runs as soon as
// RunModal returns.
void RunPictureChange(QWidget *parent)
{
    CChangePictureDlg dlg(parent);
    platform::ui::RunModal(&dlg);
}

} // namespace devicelink
