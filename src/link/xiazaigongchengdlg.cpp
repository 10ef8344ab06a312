#include "link/xiazaigongchengdlg.h"

#include "app/velm.h"
#include "link/downloadimagefile.h"
#include "link/downloadlink.h"
#include "link/downloadsectionfiles.h"
#include "link/projectdownload.h"
#include "link/xiazaigethzkzhucebiao.h"
#include "platform/portlist.h"
#include "platform/serial.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace devicelink {

void ComPortCombo::showPopup()
{
    emit aboutToDropDown();
    QComboBox::showPopup();
}

namespace {

DownloadSizes sizesFromApp()
{
    const CVELMApp &app = theApp();
    DownloadSizes s;
    s.V = app.m_nVarRegBytes;
    s.L = app.m_nStringRegLength + (app.m_nSeries == 5 ? 1 : 0);
    s.N = app.m_nStringRegCount;
    s.F = app.m_nFontSlots ? app.m_nFontSlots : 256;
    s.colorDepth = app.m_nColorDepth;
    return s;
}

} // namespace

CXiazaiGongchengDlg::CXiazaiGongchengDlg(QWidget *parent)
    : CXiazaiGongchengDlg(theApp().m_strProjectDir, sizesFromApp(), parent)
{
}

CXiazaiGongchengDlg::CXiazaiGongchengDlg(const QString &projectDir, const DownloadSizes &sizes, QWidget *parent)
    : QDialog(parent)
{
    m_download = new ProjectDownload(this);
    m_sections = new DownloadSectionFiles;
    m_download->setProject(projectDir, sizes);
    m_download->setSectionBuilder(m_sections);
    build();
    m_logTimer = new QTimer(this);
    m_logTimer->setSingleShot(true);
    connect(m_logTimer, &QTimer::timeout, this, &CXiazaiGongchengDlg::applyLog);
    connect(m_download, &ProjectDownload::warning, this, [this](const QString &text) {
        applyLog();
        platform::ui::WarningBox(text, this);
    });
    connect(m_download, &ProjectDownload::displayChanged, this, &CXiazaiGongchengDlg::showLog);
    connect(m_download, &ProjectDownload::transferChanged, this, &CXiazaiGongchengDlg::setTransferLook);
    connect(m_download, &ProjectDownload::fontRegistryRead, this, &CXiazaiGongchengDlg::showFontRegistry);
    OnInitDialog();
}

CXiazaiGongchengDlg::~CXiazaiGongchengDlg()
{
    delete m_download; // releases the port before the section builder goes
    m_download = nullptr;
    delete m_sections;
}

void CXiazaiGongchengDlg::build()
{
    setWindowTitle(QStringLiteral("下载"));
    setObjectName(QStringLiteral("CXiazaiGongchengDlg"));

    m_log = new QPlainTextEdit(this);
    m_log->setReadOnly(true);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_log->setAccessibleName(QStringLiteral("下载"));

    auto *settings = new QGroupBox(QStringLiteral("设置"), this);
    auto *grid = new QGridLayout(settings);
    m_ports = new ComPortCombo(settings);
    m_baud = new QComboBox(settings);
    for (int baud : DownloadBaudTable)
        m_baud->addItem(QString::number(baud));
    // Two hexadecimal digits are shown; whatever is typed is read by its leading hexadecimal
    // digits and only the low byte is used ("1A2" is station 0xA2), wherever it is read.
    m_station = new QLineEdit(settings);
    auto addRow = [&](int row, const QString &label, QWidget *field) {
        auto *l = new QLabel(label, settings);
        l->setBuddy(field);
        grid->addWidget(l, row, 0);
        grid->addWidget(field, row, 1);
    };
    addRow(0, QStringLiteral("COM口"), m_ports);
    addRow(1, QStringLiteral("波特率"), m_baud);
    addRow(2, QStringLiteral("站地址  (0x)"), m_station);

    m_project = new QCheckBox(QStringLiteral("下载工程文件"), this);
    m_pictures = new QCheckBox(QStringLiteral("下载工程中图片"), this);
    m_registers = new QCheckBox(QStringLiteral("下载寄存器配置"), this);
    m_userFonts = new QCheckBox(QStringLiteral("下载工程用户字库"), this);

    m_downloadButton = new QPushButton(QStringLiteral("下载"), this);
    m_stopButton = new QPushButton(QStringLiteral("停止"), this);
    m_generateButton = new QPushButton(QStringLiteral("生成下载文件"), this);
    m_readFontsButton = new QPushButton(QStringLiteral("下位机已有字库"), this);
    m_exitButton = new QPushButton(QStringLiteral("退出"), this);

    auto *options = new QVBoxLayout;
    options->addWidget(settings);
    options->addWidget(m_project);
    options->addWidget(m_pictures);
    options->addWidget(m_registers);
    options->addWidget(m_userFonts);
    options->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(m_log, 1);
    top->addLayout(options);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_downloadButton, m_stopButton, m_generateButton, m_readFontsButton, m_exitButton}) {
        // No button is the dialog's default: Enter outside a button ends the dialog.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // Tab order follows the field order.
    QWidget::setTabOrder(m_ports, m_baud);
    QWidget::setTabOrder(m_baud, m_station);
    QWidget::setTabOrder(m_station, m_project);
    QWidget::setTabOrder(m_project, m_pictures);
    QWidget::setTabOrder(m_pictures, m_registers);
    QWidget::setTabOrder(m_registers, m_userFonts);
    QWidget::setTabOrder(m_userFonts, m_downloadButton);
    QWidget::setTabOrder(m_downloadButton, m_stopButton);
    QWidget::setTabOrder(m_stopButton, m_generateButton);
    QWidget::setTabOrder(m_generateButton, m_readFontsButton);
    QWidget::setTabOrder(m_readFontsButton, m_exitButton);

    connect(m_ports, &ComPortCombo::aboutToDropDown, this, &CXiazaiGongchengDlg::EnumComPorts);
    // Every change of the selection, by mouse, keyboard or automation, names the port used.
    connect(m_ports, &QComboBox::currentIndexChanged, this, [this](int index) { m_portIndex = index; });
    connect(m_project, &QCheckBox::toggled, this, [this](bool on) { m_download->project = on; });
    connect(m_pictures, &QCheckBox::toggled, this, [this](bool on) { m_download->pictures = on; });
    connect(m_registers, &QCheckBox::toggled, this, [this](bool on) { m_download->registers = on; });
    connect(m_userFonts, &QCheckBox::toggled, this, [this](bool on) { m_download->userFonts = on; });
    connect(m_downloadButton, &QPushButton::clicked, this, &CXiazaiGongchengDlg::OnBnClickedDownload);
    connect(m_stopButton, &QPushButton::clicked, this, &CXiazaiGongchengDlg::StopDownload);
    connect(m_generateButton, &QPushButton::clicked, this, &CXiazaiGongchengDlg::OnBnClickedGenerateDownloadFile);
    connect(m_readFontsButton, &QPushButton::clicked, this, &CXiazaiGongchengDlg::OnBnClickedReadTerminalFonts);
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::reject);
}

void CXiazaiGongchengDlg::OnInitDialog()
{
    m_project->setChecked(true);
    m_pictures->setChecked(true);
    m_registers->setChecked(true);
    m_userFonts->setChecked(false);
    m_download->project = true;
    m_download->pictures = true;
    m_download->registers = true;
    m_download->userFonts = false;
    m_station->setText(QStringLiteral("%1").arg(0, 2, 16, QLatin1Char('0')));
    EnumComPorts();
    m_baud->setCurrentIndex(0);
    m_stopButton->setEnabled(false);
    m_download->checkImageOnOpen();
}

void CXiazaiGongchengDlg::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto *button = qobject_cast<QPushButton *>(focusWidget())) {
            if (button->isEnabled())
                button->click();
            return;
        }
        // Every text of the station field has a reading (its leading hexadecimal digits), so its
        // check always passes.
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CXiazaiGongchengDlg::EnumComPorts()
{
    m_portSlots = platform::FillComPortList(m_ports);
    m_portIndex = 0;
}

unsigned CXiazaiGongchengDlg::chosenPort() const
{
    return (m_portIndex >= 0 && m_portIndex < m_portSlots.size()) ? m_portSlots.at(m_portIndex) : 0;
}

void CXiazaiGongchengDlg::OnBnClickedDownload()
{
    m_download->OnBnClickedDownload(chosenPort(), m_baud->currentIndex(), m_station->text());
}

void CXiazaiGongchengDlg::OnBnClickedGenerateDownloadFile()
{
    DownloadImageOptions options;
    options.project = m_download->project;
    options.pictures = m_download->pictures;
    options.registers = m_download->registers;
    options.userFonts = m_download->userFonts;
    if (!options.any())
        return;
    if (platform::ui::Ask(DownloadImageFile::confirmationText(options), platform::ui::Buttons::YesNo,
                          platform::ui::IDYES, platform::ui::Icon::Question, this)
        != platform::ui::IDYES)
        return;
    const int depth = m_download->sizes().colorDepth;
    const QString chosen = platform::ui::current().saveFileName(this, QString(), QString(), DownloadImageFile::saveFilter(depth));
    if (chosen.isEmpty())
        return;
    // The station as the download reads it; the generation touches nothing of a running transfer.
    options.station = ProjectDownload::ParseStation(m_station->text());
    DownloadSectionFiles files;
    DownloadSectionBuilder *builder = m_download->sectionBuilder() ? m_download->sectionBuilder() : &files;
    const QString error = DownloadImageFile::Generate(DownloadImageFile::completePath(chosen, depth), options,
                                                      m_download->projectDir(), m_download->sizes(), *builder);
    if (!error.isEmpty())
        platform::ui::PlainBox(error, this);
    else
        platform::ui::PlainBox(QStringLiteral("生成完毕!"), this);
}

void CXiazaiGongchengDlg::OnBnClickedReadTerminalFonts()
{
    m_download->OnBnClickedReadTerminalFonts(chosenPort(), m_baud->currentIndex(), m_station->text());
}

void CXiazaiGongchengDlg::showFontRegistry(const QByteArray &table)
{
    // The answer completes inside the receive handler: the viewer's loop runs after it.
    platform::ui::afterReceive(this, [this, table] {
        CXiazaiGetHZKZhucebiao viewer(table, this);
        platform::ui::RunModal(&viewer);
    });
}

void CXiazaiGongchengDlg::StopDownload()
{
    m_download->StopDownload();
}

void CXiazaiGongchengDlg::setTransferLook(bool transferring)
{
    applyLog();
    m_stopButton->setEnabled(transferring);
    m_downloadButton->setEnabled(!transferring);
    m_ports->setEnabled(!transferring);
    m_baud->setEnabled(!transferring);
    m_station->setEnabled(!transferring);
}

void CXiazaiGongchengDlg::showLog(const QString &text)
{
    m_pendingLog = text;
    if (platform::ui::inReceiveDispatch()) {
        // The terminal's answer moved the transfer on and the next unit has just gone out; after a
        // short frame its answer is back within a fraction of a millisecond. The log box (its
        // layout and its paint) follows a moment later, while the line carries a data unit, so
        // that answer does not wait for it. A box or a change of the buttons shows it at once.
        if (!m_logTimer->isActive())
            m_logTimer->start(kLogDelayMs);
        return;
    }
    applyLog();
}

void CXiazaiGongchengDlg::applyLog()
{
    m_logTimer->stop();
    if (!m_pendingLog)
        return;
    // The log grows by committed lines and changes only its last, transient part between them:
    // only what differs from the text shown is replaced, so a progress step does not lay the
    // whole log out again.
    QString wanted = *std::exchange(m_pendingLog, std::nullopt);
    wanted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (m_log->document()->characterCount() - 1 != m_shownLog.size())
        m_shownLog = m_log->toPlainText(); // the box was changed from outside
    qsizetype same = 0;
    const qsizetype limit = qMin(wanted.size(), m_shownLog.size());
    while (same < limit && wanted.at(same) == m_shownLog.at(same))
        ++same;
    if (same == wanted.size() && same == m_shownLog.size())
        return;
    QTextCursor cursor(m_log->document());
    cursor.setPosition(int(same));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.insertText(wanted.mid(same));
    m_shownLog = wanted;
    m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
}

} // namespace devicelink
