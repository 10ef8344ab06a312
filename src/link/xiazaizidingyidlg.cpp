/*
 * Lets the user choose one .kvt or .kvn file, a serial port and a baud rate, and hands them to
 * ProductionDownload, which runs the transfer. Its signals come back as message boxes, log text
 * and the enabling of the controls. The chosen file is passed on as soon as it is picked, while
 * port and baud rate are read only when the download button is pressed. Row numbers of the port
 * list have meaning only together with m_portSlots, so both are renewed in one step.
 */
#include "link/xiazaizidingyidlg.h"

#include "link/downloadlink.h"
#include "link/productiondownload.h"
#include "link/projectdownload.h"
#include "link/xiazaigongchengdlg.h"
#include "link/zhenghexiazaifiledlg.h"
#include "platform/portlist.h"
#include "platform/serial.h"
#include "platform/ui.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace devicelink {

CXiazaiZidingyiDlg::CXiazaiZidingyiDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("生产下载"));
    setObjectName(QStringLiteral("CXiazaiZidingyiDlg"));
    m_download = new ProductionDownload(this);

    m_selectButton = new QPushButton(QStringLiteral("选择文件"), this);
    m_path = new QLineEdit(this);
    m_path->setReadOnly(true);
    m_path->setAccessibleName(QStringLiteral("选择文件"));
    m_clearButton = new QPushButton(QStringLiteral("清空"), this);

    auto *group = new QGroupBox(QStringLiteral("COM口设置"), this);
    auto *grid = new QGridLayout(group);
    m_ports = new ComPortCombo(group);
    m_baud = new QComboBox(group);
    // The download is given the row, not the number, so the rows must keep the table's order: row
    // 0 is 1228800, row 1 is 115200.
    for (int baud : DownloadBaudTable)
        m_baud->addItem(QString::number(baud));
    auto *portLabel = new QLabel(QStringLiteral("COM口选择"), group);
    portLabel->setBuddy(m_ports);
    auto *baudLabel = new QLabel(QStringLiteral("波特率"), group);
    baudLabel->setBuddy(m_baud);
    grid->addWidget(portLabel, 0, 0);
    grid->addWidget(m_ports, 0, 1);
    grid->addWidget(baudLabel, 1, 0);
    grid->addWidget(m_baud, 1, 1);

    m_downloadButton = new QPushButton(QStringLiteral("下载"), this);
    m_log = new QLineEdit(this);
    m_log->setReadOnly(true);
    m_log->setAccessibleName(QStringLiteral("下载"));
    m_stopButton = new QPushButton(QStringLiteral("停止"), this);
    m_mergeButton = new QPushButton(QStringLiteral("整合下载文件"), this);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_selectButton);
    fileRow->addWidget(m_path, 1);
    fileRow->addWidget(m_clearButton);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_downloadButton);
    buttons->addWidget(m_stopButton);
    buttons->addWidget(m_mergeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(group);
    layout->addWidget(m_log);
    layout->addLayout(buttons);

    connect(m_selectButton, &QPushButton::clicked, this, &CXiazaiZidingyiDlg::OnBnClickedSelectFile);
    connect(m_clearButton, &QPushButton::clicked, this, &CXiazaiZidingyiDlg::OnBnClickedClear);
    connect(m_ports, &ComPortCombo::aboutToDropDown, this, &CXiazaiZidingyiDlg::EnumComPorts);
    // Every change of the selection, by mouse, keyboard or automation, names the port used.
    connect(m_ports, &QComboBox::currentIndexChanged, this, [this](int index) { m_portIndex = index; });
    connect(m_downloadButton, &QPushButton::clicked, this, &CXiazaiZidingyiDlg::OnBnClickedDownload);
    connect(m_stopButton, &QPushButton::clicked, this, &CXiazaiZidingyiDlg::OnBnClickedStop);
    connect(m_mergeButton, &QPushButton::clicked, this, &CXiazaiZidingyiDlg::OnBnClickedMergeFiles);
    connect(m_download, &ProductionDownload::warning, this, [this](const QString &t) { platform::ui::WarningBox(t, this); });
    connect(m_download, &ProductionDownload::logChanged, m_log, &QLineEdit::setText);
    connect(m_download, &ProductionDownload::transferChanged, this, &CXiazaiZidingyiDlg::setTransferLook);
    // At the end of the file "停止" keeps its enabled look; pressing it then does nothing.
    connect(m_download, &ProductionDownload::transferEnded, m_stopButton, [this] { m_stopButton->setEnabled(true); });
    // Comes after the connections, so that index changes caused by filling the port list already
    // reach m_portIndex.
    OnInitDialog();
}

CXiazaiZidingyiDlg::~CXiazaiZidingyiDlg()
{
    // Left to the parent, the object would be deleted only after this class's own members are
    // gone, though its signals lead to handlers that use them.
    delete m_download; // releases the port
    m_download = nullptr;
}

QComboBox *CXiazaiZidingyiDlg::portList() const
{
    return m_ports;
}

void CXiazaiZidingyiDlg::OnInitDialog()
{
    m_log->clear();
    EnumComPorts();
    m_baud->setCurrentIndex(0);
    m_stopButton->setEnabled(false);
}

void CXiazaiZidingyiDlg::EnumComPorts()
{
    // Filling the list can change its current row and so write m_portIndex through the connection;
    // the reset to the first row therefore comes afterwards.
    m_portSlots = platform::FillComPortList(m_ports);
    m_portIndex = 0;
}

void CXiazaiZidingyiDlg::OnBnClickedSelectFile()
{
    const QString path = platform::ui::current().openFileName(this, QString(), QString(),
                                                              QStringLiteral("文件(*.kvt *.kvn)"));
    // A cancelled file dialog gives an empty path, and the earlier choice stays in force.
    if (path.isEmpty())
        return;
    // The field is only a display; the transfer uses the path stored here, so the two are set
    // together.
    m_download->setFilePath(path);
    m_path->setText(path);
}

void CXiazaiZidingyiDlg::OnBnClickedClear()
{
    m_download->setFilePath(QString());
    m_path->clear();
}

void CXiazaiZidingyiDlg::OnBnClickedDownload()
{
    // Turns the row into a port number: with slots {3, 7}, row 1 gives 7, while row -1 (nothing
    // selected) or row 2 gives 0. The range check comes first because at() must not be called
    // outside the list. An empty list also gives 0.
    const unsigned port = (m_portIndex >= 0 && m_portIndex < m_portSlots.size()) ? m_portSlots.at(m_portIndex) : 0;
    m_download->OnBnClickedDownload(port, m_baud->currentIndex());
}

void CXiazaiZidingyiDlg::OnBnClickedStop()
{
    m_download->OnBnClickedStop();
}

void CXiazaiZidingyiDlg::OnBnClickedMergeFiles()
{
    // Nothing is taken over from the merge dialog: a file made there has to be selected here like
    // any other.
    CZhengheXiazaiFileDlg merge(this);
    platform::ui::RunModal(&merge);
}

void CXiazaiZidingyiDlg::setTransferLook(bool transferring)
{
    // The casts give the braced list a single element type, which buttons and combo boxes mixed
    // would not have. With these controls disabled, the user cannot change file, port or baud rate
    // during a transfer; the merge button is left as it is.
    for (QWidget *w : {static_cast<QWidget *>(m_selectButton), static_cast<QWidget *>(m_clearButton),
                       static_cast<QWidget *>(m_downloadButton), static_cast<QWidget *>(m_ports),
                       static_cast<QWidget *>(m_baud)})
        w->setEnabled(!transferring);
    m_stopButton->setEnabled(transferring);
}

void RunProductionDownload(QWidget *parent)
{
    // Each call builds a new dialog, so no file choice or log text carries over from the last one.
    CXiazaiZidingyiDlg dlg(parent);
    platform::ui::RunModal(&dlg);
}

} // namespace devicelink
