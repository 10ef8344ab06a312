/*
 * Edits the communication settings of one controller port on a private copy of the configuration.
 * The baud list writes its index into that copy as soon as it changes, while the station address
 * and the time stay as text in their edits until OK. OK checks both texts together and takes the
 * result over only when they pass. After a cancel the copy may already hold a new baud index, so a
 * caller needs the dialog's result before it uses config().
 */
#include "macro/hongzhilingpeizhicomdlg.h"

#include "macro/macrodialogparts.h"
#include "platform/ui.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace macro
{

CHongzhilingPeizhiComDlg::CHongzhilingPeizhiComDlg(int port, const MacroComConfig &config, QWidget *parent)
    : QDialog(parent), m_port(port), m_config(config)
{
    // Any port other than 1 gets the COM2 name, title and station label.
    const bool one = port == 1;
    setObjectName(one ? QStringLiteral("CHongzhilingPeizhiCOM1Dlg")
                      : QStringLiteral("CHongzhilingPeizhiCOM2Dlg"));
    setWindowTitle(one ? QStringLiteral("COM1触摸屏端口配置") : QStringLiteral("COM2用户设备端口配置"));

    auto *commGroup = new QGroupBox(QStringLiteral("通信参数"), this);
    auto *commGrid = new QGridLayout(commGroup);
    auto *baudLabel = new QLabel(QStringLiteral("波特率"), commGroup);
    m_baud = new QComboBox(commGroup);
    m_baud->addItems(baudEntries());
    m_baud->setCurrentIndex(m_config.baud);
    baudLabel->setBuddy(m_baud);
    // Connected after setCurrentIndex, so filling the list and showing the stored index do not
    // write back to m_config.
    connect(m_baud, &QComboBox::currentIndexChanged, this, [this](int v) { m_config.baud = v; });
    commGrid->addWidget(baudLabel, 0, 0);
    commGrid->addWidget(m_baud, 0, 1);

    auto *otherGroup = new QGroupBox(QStringLiteral("其他"), this);
    auto *otherGrid = new QGridLayout(otherGroup);
    auto *stationLabel =
        new QLabel(one ? QStringLiteral("触摸屏站地址") : QStringLiteral("设备站地址"), otherGroup);
    m_station = new QLineEdit(otherGroup);
    m_station->setAccessibleName(stationLabel->text());
    stationLabel->setBuddy(m_station);
    QSpinBox *stationUpDown = attachUpDown(m_station, 0, 255, int(m_config.station), otherGroup);
    auto *timeLabel = new QLabel(QStringLiteral("通  信   时  间"), otherGroup);
    m_time = new QLineEdit(otherGroup);
    m_time->setAccessibleName(timeLabel->text());
    timeLabel->setBuddy(m_time);
    QSpinBox *timeUpDown = attachUpDown(m_time, 0, 65535, int(m_config.time), otherGroup);
    otherGrid->addWidget(stationLabel, 0, 0);
    otherGrid->addWidget(m_station, 0, 1);
    otherGrid->addWidget(stationUpDown, 0, 2);
    otherGrid->addWidget(timeLabel, 1, 0);
    otherGrid->addWidget(m_time, 1, 1);
    otherGrid->addWidget(timeUpDown, 1, 2);
    otherGrid->addWidget(new QLabel(QStringLiteral("(ms)"), otherGroup), 1, 3);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(commGroup);
    layout->addWidget(otherGroup);
    layout->addWidget(okCancelButtons(this));
    setTabOrder(m_baud, m_station);
    setTabOrder(m_station, stationUpDown);
    setTabOrder(stationUpDown, m_time);
    setTabOrder(m_time, timeUpDown);
}

void CHongzhilingPeizhiComDlg::accept()
{
    // The copy already carries the baud index chosen in the list; a failed check therefore leaves
    // m_config as it was.
    MacroComConfig checked = m_config;
    if (const auto failure = MacroComConfig::check(m_station->text(), m_time->text(), checked)) {
        platform::ui::WarningBox(failure->message, this);
        // Field 0 is the station, any other number the time. Returning without QDialog::accept
        // keeps the dialog open, with the rejected text selected for retyping.
        QLineEdit *field = failure->field == 0 ? m_station : m_time;
        field->setFocus();
        field->selectAll();
        return;
    }
    m_config = checked;
    QDialog::accept();
}

} // namespace macro
