/*
 * Builds the font maker's window and keeps its widgets in step with an ArtFontMaker, which holds
 * the options, glyph slots and file names. A click changes the maker first, and the show functions
 * then copy the maker's state back to the widgets. The size edits are the exception: what the user
 * types there is read only when the font is generated. Notices returned by the maker are displayed
 * here. The constructor creates every widget before it calls OnInitDialog, because the show
 * functions use the widget pointers without checking them.
 */
#include "fonts/makeyishuzidlg.h"

#include "fonts/fontui.h"
#include "platform/picturefile.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace fonts
{

namespace
{

const char *const kHint = "点击加载";
const char *const kPictureFilter = "图片文件(*.bmp *.jpg *.jpeg *.png)";
const char *const kArtFontFilter = "艺术字文件(*.yzk)";
constexpr int kFrameSize = 84;

// The bare character a slot shows until it is used.
QString bareLabel(int slot)
{
    return artGlyphLabel(slot).trimmed();
}

} // namespace

CMakeYishuZiDlg::CMakeYishuZiDlg(bool portrait, QWidget *parent) : QDialog(parent), m_maker(portrait)
{
    setObjectName(QStringLiteral("CMakeYishuZiDlg"));
    setWindowTitle(QStringLiteral("制作数值控件艺术字字库"));

    auto *glyphGrid = new QGridLayout;
    QWidget *previous = nullptr;
    // Five slots to a row: slot 7 goes to row 7 / 5 = 1, column 7 % 5 = 2. The three arrays share
    // the slot number as index, which lets the show functions find a slot's widgets later.
    for (int k = 0; k < kArtGlyphCount; ++k) {
        auto *cell = new QWidget(this);
        auto *frame = new QToolButton(cell);
        frame->setFixedSize(kFrameSize, kFrameSize);
        // 84 - 4 = 80 pixels, which leaves two on each side for the border.
        frame->setIconSize(QSize(kFrameSize - 4, kFrameSize - 4));
        frame->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid black; }"));
        auto *del = new QToolButton(cell);
        del->setText(QStringLiteral("×"));
        del->setAccessibleName(QStringLiteral("删除 ") + bareLabel(k));
        del->setFixedSize(16, 16);
        auto *label = new QLabel(bareLabel(k), cell);
        label->setAlignment(Qt::AlignHCenter);
        label->setBuddy(frame);
        auto *box = new QGridLayout(cell);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(1);
        box->addWidget(frame, 0, 0);
        // Shares grid cell (0, 0) with the frame; the alignment keeps it in the top right corner
        // instead of filling the cell.
        box->addWidget(del, 0, 0, Qt::AlignTop | Qt::AlignRight);
        box->addWidget(label, 1, 0);
        // Must stay above the frame, or the frame would cover it and take its clicks.
        del->raise();
        glyphGrid->addWidget(cell, k / 5, k % 5);
        m_frames[size_t(k)] = frame;
        m_deletes[size_t(k)] = del;
        m_labels[size_t(k)] = label;
        // k is captured by value: the lambda outlives the loop, and each slot needs its own
        // number.
        connect(frame, &QToolButton::clicked, this, [this, k] { LoadGlyphPicture(k); });
        connect(del, &QToolButton::clicked, this, [this, k] { OnGlyphDelete(k); });
        if (previous)
            setTabOrder(previous, frame);
        // Tab goes from a slot's frame to its delete button and then to the next slot's frame.
        setTabOrder(frame, del);
        previous = del;
    }

    m_pOpen = new QPushButton(QStringLiteral("打开艺术字文件"), this);
    auto *sizeGroup = new QGroupBox(QStringLiteral("尺寸"), this);
    m_pCustomSize = new QCheckBox(QStringLiteral("自行设置"), sizeGroup);
    auto *widthLabel = new QLabel(QStringLiteral("宽:"), sizeGroup);
    m_pWidth = new QLineEdit(sizeGroup);
    widthLabel->setBuddy(m_pWidth);
    auto *heightLabel = new QLabel(QStringLiteral("高:"), sizeGroup);
    m_pHeight = new QLineEdit(sizeGroup);
    heightLabel->setBuddy(m_pHeight);
    auto *sizeLayout = new QGridLayout(sizeGroup);
    sizeLayout->addWidget(m_pCustomSize, 0, 0, 1, 2);
    sizeLayout->addWidget(widthLabel, 1, 0);
    sizeLayout->addWidget(m_pWidth, 1, 1);
    sizeLayout->addWidget(heightLabel, 2, 0);
    sizeLayout->addWidget(m_pHeight, 2, 1);
    m_pFormat = new QComboBox(this);
    m_pFormat->setAccessibleName(QStringLiteral("颜色格式"));
    m_pVertical = new QCheckBox(QStringLiteral("竖版提点模式"), this);
    m_pSemi = new QCheckBox(QStringLiteral("半透明提点模式"), this);
    m_pChooseName = new QPushButton(QStringLiteral("保存文件名"), this);
    m_pPath = new QLineEdit(this);
    m_pPath->setReadOnly(true);
    m_pPath->setAccessibleName(QStringLiteral("保存文件名"));
    m_pMake = new QPushButton(QStringLiteral("生成艺术字文件"), this);
    m_pProgress = new QProgressBar(this);
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    m_pProgress->setAccessibleName(QStringLiteral("生成艺术字文件"));
    // Push buttons in a QDialog are auto-default, so without this Enter in a size edit would press
    // one of them.
    for (QPushButton *b : {m_pOpen, m_pChooseName, m_pMake})
        b->setAutoDefault(false);

    auto *right = new QVBoxLayout;
    right->addWidget(m_pOpen);
    right->addWidget(sizeGroup);
    right->addWidget(m_pFormat);
    right->addWidget(m_pVertical);
    right->addWidget(m_pSemi);
    right->addWidget(m_pChooseName);
    right->addWidget(m_pPath);
    right->addWidget(m_pMake);
    right->addWidget(m_pProgress);
    right->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(glyphGrid);
    layout->addLayout(right);

    // previous is now the last slot's delete button, so the tab chain runs on from the glyph grid
    // into the right column.
    const QList<QWidget *> order = {previous,    m_pOpen, m_pCustomSize, m_pWidth, m_pHeight, m_pFormat,
                                    m_pVertical, m_pSemi, m_pChooseName, m_pPath,  m_pMake};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // clicked and activated fire on user action only, not on setChecked or setCurrentIndex, so
    // refreshing the widgets from the maker does not run these handlers again.
    connect(m_pCustomSize, &QCheckBox::clicked, this, &CMakeYishuZiDlg::OnCustomSizeToggled);
    connect(m_pVertical, &QCheckBox::clicked, this, &CMakeYishuZiDlg::OnVerticalToggled);
    connect(m_pSemi, &QCheckBox::clicked, this, &CMakeYishuZiDlg::OnSemiTransparentToggled);
    connect(m_pFormat, &QComboBox::activated, this, &CMakeYishuZiDlg::OnColourFormatChanged);
    connect(m_pChooseName, &QPushButton::clicked, this, &CMakeYishuZiDlg::OnChooseFileName);
    connect(m_pOpen, &QPushButton::clicked, this, &CMakeYishuZiDlg::OnOpenArtFont);
    connect(m_pMake, &QPushButton::clicked, this, &CMakeYishuZiDlg::OnMakeArtFont);
    OnInitDialog();
}

// Brings the widgets to their starting state. The combo box has to be filled before
// ApplyColourFormatRules, since that selects the current format and an empty list has nothing to
// select. Calling this again keeps the maker's options but empties every slot.
void CMakeYishuZiDlg::OnInitDialog()
{
    EnableSizeEdits();
    showSizes();
    {
        // Clearing and filling the list changes its current index; listeners stay quiet until the
        // block ends.
        const QSignalBlocker block(m_pFormat);
        m_pFormat->clear();
        m_pFormat->addItems(artColourFormatTexts());
    }
    ApplyColourFormatRules();
    for (int k = 0; k < kArtGlyphCount; ++k) {
        m_maker.m_arrGlyphs[size_t(k)] = CDanduTupianGraph{k, QString(), QString()};
        showEmptyGlyph(k, bareLabel(k));
    }
}

// Without custom size the glyph size follows the loaded pictures, so the edits only display it.
void CMakeYishuZiDlg::EnableSizeEdits()
{
    m_pWidth->setEnabled(m_maker.m_bCustomSize);
    m_pHeight->setEnabled(m_maker.m_bCustomSize);
}

// The maker may clear an option the format does not support, so the boxes are refreshed after the
// call. OnOpenArtFont avoids this path on purpose and takes only the enabled states, which keeps
// the flags read from the file.
void CMakeYishuZiDlg::ApplyColourFormatRules()
{
    const ArtFontMaker::OptionRules rules = m_maker.ApplyColourFormatRules();
    m_pVertical->setEnabled(rules.verticalEnabled);
    m_pSemi->setEnabled(rules.semiEnabled);
    showOptions();
}

void CMakeYishuZiDlg::showOptions()
{
    const QSignalBlocker b1(m_pFormat), b2(m_pCustomSize), b3(m_pVertical), b4(m_pSemi);
    m_pFormat->setCurrentIndex(m_maker.m_nColourFormat);
    m_pCustomSize->setChecked(m_maker.m_bCustomSize);
    m_pVertical->setChecked(m_maker.m_bVertical);
    m_pSemi->setChecked(m_maker.m_bSemiTransparent);
}

// Replaces whatever was typed in the edits with the maker's numbers.
void CMakeYishuZiDlg::showSizes()
{
    m_pWidth->setText(QString::number(m_maker.m_nWidth));
    m_pHeight->setText(QString::number(m_maker.m_nHeight));
}

void CMakeYishuZiDlg::showGlyph(int slot)
{
    const CDanduTupianGraph &g = m_maker.m_arrGlyphs[size_t(slot)];
    QToolButton *frame = m_frames[size_t(slot)];
    if (g.m_strPath.isEmpty())
        return;
    m_labels[size_t(slot)]->setText(artGlyphLabel(slot) + g.m_strName);
    const QImage picture = platform::readPicture(g.m_strPath);
    // The preview is stretched to the square icon area whatever the picture's proportions; a 40 by
    // 80 picture appears as 80 by 80. Only the icon is scaled, not the picture on disk.
    frame->setIcon(QPixmap::fromImage(
        picture.scaled(frame->iconSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    frame->setToolButtonStyle(Qt::ToolButtonIconOnly);
    frame->setAccessibleName(artGlyphLabel(slot) + g.m_strName);
}

// The caller picks the label: the bare character at start-up, the untrimmed artGlyphLabel after a
// deletion. The accessible name always uses the untrimmed form plus the hint.
void CMakeYishuZiDlg::showEmptyGlyph(int slot, const QString &label)
{
    m_labels[size_t(slot)]->setText(label);
    QToolButton *frame = m_frames[size_t(slot)];
    frame->setIcon(QIcon());
    frame->setToolButtonStyle(Qt::ToolButtonTextOnly);
    frame->setText(QString::fromUtf8(kHint));
    frame->setAccessibleName(artGlyphLabel(slot) + QString::fromUtf8(kHint));
}

void CMakeYishuZiDlg::LoadGlyphPicture(int slot)
{
    const QString path =
        platform::ui::current().openFileName(this, QString(), QString(), QString::fromUtf8(kPictureFilter));
    if (path.isEmpty())
        return;
    const QString name = QFileInfo(path).fileName();
    // The name is checked before the maker is touched, so a refused picture leaves the slot as it
    // was.
    if (const auto refused = ArtFontMaker::checkGlyphName(name)) {
        showNotice(this, *refused);
        return;
    }
    m_maker.SetGlyphPicture(slot, path, name);
    showGlyph(slot);
    // Without custom size the new picture has just set the glyph size, so the edits must follow.
    if (!m_maker.m_bCustomSize)
        showSizes();
}

// Any answer other than yes keeps the picture. The glyph size is not shown anew here.
void CMakeYishuZiDlg::OnGlyphDelete(int slot)
{
    if (platform::ui::Ask(QString::fromUtf8(kMsgDeleteGlyph), platform::ui::Buttons::YesNo,
                          platform::ui::IDYES, platform::ui::Icon::Question, this) != platform::ui::IDYES)
        return;
    m_maker.clearGlyph(slot);
    showEmptyGlyph(slot, artGlyphLabel(slot));
}

// The maker's flag is flipped and the box is then set from it, so the flag decides and not the
// box's own state.
void CMakeYishuZiDlg::OnCustomSizeToggled()
{
    m_maker.m_bCustomSize = !m_maker.m_bCustomSize;
    EnableSizeEdits();
    showOptions();
}

void CMakeYishuZiDlg::OnVerticalToggled()
{
    m_maker.m_bVertical = !m_maker.m_bVertical;
    showOptions();
}

void CMakeYishuZiDlg::OnSemiTransparentToggled()
{
    m_maker.m_bSemiTransparent = !m_maker.m_bSemiTransparent;
    showOptions();
}

void CMakeYishuZiDlg::OnColourFormatChanged(int index)
{
    // Keeps the format within 0 to 3: an index of -1 becomes 0. The rules run straight after,
    // since the new format may rule out an option that is still ticked.
    m_maker.m_nColourFormat = std::clamp(index, 0, 3);
    ApplyColourFormatRules();
}

void CMakeYishuZiDlg::OnChooseFileName()
{
    const QString path =
        platform::ui::current().saveFileName(this, QString(), QString(), QString::fromUtf8(kArtFontFilter));
    if (path.isEmpty())
        return;
    m_maker.setFilePath(path);
    // Read back from the maker, so the edit shows the path that generating will use.
    m_pPath->setText(m_maker.m_strFilePath);
}

// Loads a font and redraws options, sizes and slots from the maker before any message appears, so
// the boxes come up over the loaded state. If the file was refused, the redraw shows the unchanged
// state again.
void CMakeYishuZiDlg::OnOpenArtFont()
{
    const QString path =
        platform::ui::current().openFileName(this, QString(), QString(), QString::fromUtf8(kArtFontFilter));
    if (path.isEmpty())
        return;
    const FontNotices notices = m_maker.OnOpenArtFont(path);
    // The maker changed only when the file was sound; its flags win over the colour-format
    // rules, so a disabled box may show a tick.
    const ArtFontMaker::OptionRules rules = ArtFontMaker::rulesFor(m_maker.m_nColourFormat);
    m_pVertical->setEnabled(rules.verticalEnabled);
    m_pSemi->setEnabled(rules.semiEnabled);
    showOptions();
    EnableSizeEdits();
    showSizes();
    for (int k = 0; k < kArtGlyphCount; ++k)
        showGlyph(k);
    showNotices(this, notices);
    m_pPath->setText(m_maker.m_strFilePath);
}

void CMakeYishuZiDlg::OnMakeArtFont()
{
    if (m_maker.m_strFilePath.isEmpty())
        return;
    // The edits' texts go in unparsed; the maker judges them and reports a bad size among the
    // notices. Success is a notice too, so there is no separate result to test.
    const FontNotices notices = m_maker.OnMakeArtFont(m_pWidth->text(), m_pHeight->text(),
                                                      [this](int value) { m_pProgress->setValue(value); });
    m_pPath->setText(m_maker.m_strFilePath);
    showNotices(this, notices);
}

} // namespace fonts
