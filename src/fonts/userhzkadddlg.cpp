/*
 * Collects one font binding in public members that the caller presets before, and reads after, the
 * dialog is accepted. The size edits hold the text that counts: the spin boxes write into them,
 * and their text is read back when sizes become editable and on OK. Choosing a file and changing
 * the encoding both decide whether the size widgets are enabled. Programmatic updates block
 * signals where a slot would otherwise overwrite the members with stale or clamped values.
 */
#include "fonts/userhzkadddlg.h"

#include "fonts/fontui.h"
#include "fonts/userhzk.h"
#include "fonts/userhzkaddcheck.h"
#include "platform/ui.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace fonts
{

CUserHZKAddDlg::CUserHZKAddDlg(int series, int colorDepth, QWidget *parent)
    : QDialog(parent), m_nSeries(series), m_nColorDepth(colorDepth)
{
    setObjectName(QStringLiteral("CUserHZKAddDlg"));
    setWindowTitle(QStringLiteral("添加用户字库"));

    m_pFileButton = new QPushButton(QStringLiteral("字库文件"), this);
    m_pFileName = new QLineEdit(this);
    m_pFileName->setReadOnly(true);
    m_pFileName->setAccessibleName(QStringLiteral("字库文件"));
    auto *widthLabel = new QLabel(QStringLiteral("字体宽:"), this);
    m_pWidth = new QLineEdit(this);
    m_pWidthSpin = new QSpinBox(this);
    m_pWidthSpin->setAccessibleName(QStringLiteral("字体宽:"));
    widthLabel->setBuddy(m_pWidth);
    auto *heightLabel = new QLabel(QStringLiteral("字体高:"), this);
    m_pHeight = new QLineEdit(this);
    m_pHeightSpin = new QSpinBox(this);
    m_pHeightSpin->setAccessibleName(QStringLiteral("字体高:"));
    heightLabel->setBuddy(m_pHeight);
    auto *encodingLabel = new QLabel(QStringLiteral("编码方式:"), this);
    m_pEncoding = new QComboBox(this);
    m_pEncoding->addItems({QStringLiteral("ASCII"), QStringLiteral("GB2312"), QStringLiteral("GBK"),
                           QStringLiteral("WordArt")});
    encodingLabel->setBuddy(m_pEncoding);
    for (QSpinBox *spin : {m_pWidthSpin, m_pHeightSpin}) {
        spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        // Narrowed to little more than the arrows, since the number is shown in the edit beside
        // it.
        spin->setFixedWidth(spin->sizeHint().height() + 16);
    }

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    // Otherwise the file button would become the default while focused, and Enter would open the
    // file dialog instead of confirming.
    m_pFileButton->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CUserHZKAddDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_pFileButton, 0, 0);
    grid->addWidget(m_pFileName, 0, 1, 1, 2);
    grid->addWidget(widthLabel, 1, 0);
    grid->addWidget(m_pWidth, 1, 1);
    grid->addWidget(m_pWidthSpin, 1, 2);
    grid->addWidget(heightLabel, 2, 0);
    grid->addWidget(m_pHeight, 2, 1);
    grid->addWidget(m_pHeightSpin, 2, 2);
    grid->addWidget(encodingLabel, 3, 0);
    grid->addWidget(m_pEncoding, 3, 1, 1, 2);
    grid->addWidget(buttons, 4, 0, 1, 3);

    setTabOrder(m_pFileButton, m_pFileName);
    setTabOrder(m_pFileName, m_pWidth);
    setTabOrder(m_pWidth, m_pWidthSpin);
    setTabOrder(m_pWidthSpin, m_pHeight);
    setTabOrder(m_pHeight, m_pHeightSpin);
    setTabOrder(m_pHeightSpin, m_pEncoding);
    setTabOrder(m_pEncoding, ok);
    setTabOrder(ok, cancel);

    connect(m_pFileButton, &QPushButton::clicked, this, &CUserHZKAddDlg::OnChooseFontFile);
    connect(m_pEncoding, &QComboBox::currentIndexChanged, this, &CUserHZKAddDlg::OnEncodingChanged);
    // This link runs one way. Typing in the edit changes neither the spin box nor the member until
    // rereadSizes or OnOK reads the text.
    connect(m_pWidthSpin, &QSpinBox::valueChanged, this, [this](int v) {
        m_nWidth = unsigned(v);
        m_pWidth->setText(QString::number(v));
    });
    connect(m_pHeightSpin, &QSpinBox::valueChanged, this, [this](int v) {
        m_nHeight = unsigned(v);
        m_pHeight->setText(QString::number(v));
    });
    // Runs here with the member defaults, so a caller that presets members has to call
    // OnInitDialog again to show them.
    OnInitDialog();
}

void CUserHZKAddDlg::OnInitDialog()
{
    m_pFileName->setText(m_strFileName);
    {
        // Unblocked, a changed index would run OnEncodingChanged, which re-reads the sizes from
        // edits not yet updated. With a preset width of 32 and encoding GBK, the "24" left by the
        // constructor would replace the 32.
        const QSignalBlocker block(m_pEncoding);
        m_pEncoding->setCurrentIndex(std::clamp(m_nEncoding, 0, 3));
    }
    const bool wordArt = m_nEncoding == FontEncodingWordArt;
    enableSizes(!wordArt);
    if (!wordArt) {
        // A new spin box stands at 0, so setRange moves it to 8 and signals. Without the blockers
        // that 8 would land in m_nWidth before setValue reads it, and a preset of 24 would be
        // lost.
        const QSignalBlocker bw(m_pWidthSpin), bh(m_pHeightSpin);
        m_pWidthSpin->setRange(8, 255);
        m_pHeightSpin->setRange(8, 255);
        m_pWidthSpin->setValue(int(m_nWidth));
        m_pHeightSpin->setValue(int(m_nHeight));
    }
    m_pWidth->setText(QString::number(m_nWidth));
    m_pHeight->setText(QString::number(m_nHeight));
}

void CUserHZKAddDlg::enableSizes(bool enabled)
{
    for (QWidget *w : {static_cast<QWidget *>(m_pWidth), static_cast<QWidget *>(m_pWidthSpin),
                       static_cast<QWidget *>(m_pHeight), static_cast<QWidget *>(m_pHeightSpin)})
        w->setEnabled(enabled);
}

// Takes the edits' text as the source and brings members, spin boxes and text back in line. "300"
// becomes 255 everywhere; "5" stays 5 in the member and the edit while the spin box stops at 8,
// and OnOK then refuses it.
void CUserHZKAddDlg::rereadSizes()
{
    m_nWidth = clampedFontSize(m_pWidth->text());
    m_nHeight = clampedFontSize(m_pHeight->text());
    const QSignalBlocker bw(m_pWidthSpin), bh(m_pHeightSpin);
    m_pWidthSpin->setRange(8, 255);
    m_pHeightSpin->setRange(8, 255);
    m_pWidthSpin->setValue(int(m_nWidth));
    m_pHeightSpin->setValue(int(m_nHeight));
    m_pWidth->setText(QString::number(m_nWidth));
    m_pHeight->setText(QString::number(m_nHeight));
}

void CUserHZKAddDlg::OnChooseFontFile()
{
    const QString path =
        platform::ui::current().openFileName(this, QString(), QString(), QString::fromUtf8(kFontFileFilter));
    // A cancelled file dialog leaves the earlier choice in place, as does a choice that is not
    // taken below.
    if (path.isEmpty())
        return;
    const FontFileChoice choice = chooseFontFile(path, m_nSeries, m_nColorDepth);
    if (choice.taken) {
        m_strFilePath = choice.filePath;
        m_strFileName = choice.fileName;
        m_pFileName->setText(m_strFileName);
        if (choice.wordArt) {
            m_nEncoding = FontEncodingWordArt;
            // The slot would disable the sizes for every art font. Blocked, it leaves that
            // decision to the code below, which also needs to know whether the header supplied
            // sizes; m_nEncoding is therefore set by hand.
            const QSignalBlocker block(m_pEncoding);
            m_pEncoding->setCurrentIndex(FontEncodingWordArt);
        }
        if (choice.sizeFromFile) {
            m_nWidth = choice.width;
            m_nHeight = choice.height;
            m_pWidth->setText(QString::number(m_nWidth));
            m_pHeight->setText(QString::number(m_nHeight));
        }
        // An art font with a readable header fixes the size, so the widgets are disabled. One
        // without leaves them as they were, and any other font makes them editable and re-reads
        // their text.
        if (choice.wordArt) {
            if (choice.sizeFromFile)
                enableSizes(false);
        } else {
            enableSizes(true);
            rereadSizes();
        }
    }
    // Shown last, so the fields already reflect the choice while its messages appear.
    showNotices(this, choice.notices);
}

// Switching to WordArt only disables the size widgets, keeping their numbers; switching away
// re-reads those numbers and limits them to 255.
void CUserHZKAddDlg::OnEncodingChanged(int index)
{
    m_nEncoding = index;
    if (index == FontEncodingWordArt) {
        enableSizes(false);
    } else {
        enableSizes(true);
        rereadSizes();
    }
}

// Checks the edits' text rather than the size members, because typed digits have not reached the
// members yet. On failure the members stay unchanged and the dialog stays open.
void CUserHZKAddDlg::OnOK()
{
    const UserFontCheck check =
        checkUserFontAdd(m_strFileName, m_pWidth->text(), m_pHeight->text(), m_nEncoding);
    if (check.failure) {
        platform::ui::WarningBox(check.failure->message, this);
        // A missing file sends the focus to the button, as the name edit is read-only. The cast
        // below then yields null and nothing is selected.
        QWidget *focus = m_pFileButton;
        if (check.failure->field == UserFontField::Width)
            focus = m_pWidth;
        else if (check.failure->field == UserFontField::Height)
            focus = m_pHeight;
        focus->setFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(focus))
            edit->selectAll();
        return;
    }
    m_nWidth = check.values.width;
    m_nHeight = check.values.height;
    accept();
}

} // namespace fonts
