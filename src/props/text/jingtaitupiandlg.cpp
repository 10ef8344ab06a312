#include "props/text/jingtaitupiandlg.h"

#include "app/velm.h"
#include "platform/binio.h"
#include "platform/filename.h"
#include "platform/gbk.h"
#include "platform/picturefile.h"
#include "platform/ui.h"
#include "props/text/staticchecks.h"
#include "props/text/staticdlgparts.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

CJingtaiTuPianDlg::CJingtaiTuPianDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("静态图片"));
    auto *grid = new QGridLayout(this);
    QGridLayout *corner = props::addGroup(grid, QStringLiteral("左上角"), 0, 0);
    m_editX = props::addEditRow(corner, 0, QStringLiteral("X:"));
    m_editY = props::addEditRow(corner, 1, QStringLiteral("Y:"));
    QGridLayout *size = props::addGroup(grid, QStringLiteral("尺寸"), 0, 1);
    m_editWidth = props::addEditRow(size, 0, QStringLiteral("宽:"));
    m_editHeight = props::addEditRow(size, 1, QStringLiteral("高:"));
    QGridLayout *settings = props::addGroup(grid, QStringLiteral("设置"), 1, 0, 1, 2);
    m_buttonOpen = new QPushButton(QStringLiteral("打开图片"));
    m_buttonOpen->setAutoDefault(false);
    settings->addWidget(m_buttonOpen, 0, 0);
    m_editPicture = new QLineEdit;
    m_editPicture->setReadOnly(true);
    m_editPicture->setAccessibleName(QStringLiteral("打开图片"));
    settings->addWidget(m_editPicture, 0, 1);
    m_checkSemi = props::addCheck(settings, 1, 0, QStringLiteral("半透明"), &m_bSemi);
    m_checkFloat = props::addCheck(settings, 2, 0, QStringLiteral("悬浮显示"), &m_bFloat);
    props::addOkCancel(this, grid, 2, 2);
    // Tab follows the field order: position, picture, size, settings.
    setTabOrder(m_editY, m_buttonOpen);
    setTabOrder(m_buttonOpen, m_editPicture);
    setTabOrder(m_editPicture, m_editWidth);
    setTabOrder(m_editWidth, m_editHeight);
    setTabOrder(m_editHeight, m_checkSemi);
    connect(m_buttonOpen, &QPushButton::clicked, this, &CJingtaiTuPianDlg::OnOpenPicture);
}

void CJingtaiTuPianDlg::OnInitDialog()
{
    m_editX->setText(QString::number(m_nX));
    m_editY->setText(QString::number(m_nY));
    m_editWidth->setText(QString::number(m_nWidth));
    m_editHeight->setText(QString::number(m_nHeight));
    m_editPicture->setText(m_strPicture);
    m_checkSemi->setChecked(m_bSemi != 0);
    m_checkFloat->setChecked(m_bFloat != 0);
    props::applySeriesRules(m_checkSemi, m_checkFloat, &m_bSemi, &m_bFloat);
}

int CJingtaiTuPianDlg::DoModal()
{
    OnInitDialog();
    return platform::ui::RunModal(this) == QDialog::Accepted ? platform::ui::IDOK : platform::ui::IDCANCEL;
}

void CJingtaiTuPianDlg::OnOpenPicture()
{
    const QString chosen = platform::ui::current().openFileName(
        this, QString(), QString(), QStringLiteral("图片文件(*.bmp *.jpg *.jpeg *.png)"));
    if (chosen.isEmpty())
        return;
    const QString name = QFileInfo(chosen).fileName();
    if (platform::gbk::byteLength(name) > props::kPictureNameMax) {
        platform::ui::WarningBox(QStringLiteral("图片名称过长，请更改"), this);
        return;
    }
    // The name goes into the record's GBK name field and names the file in the picture folder.
    if (const QString problem = platform::fileNameProblem(name); !problem.isEmpty()) {
        platform::ui::WarningBox(problem, this);
        return;
    }
    const QString folder = theApp().PictureDir();
    QDir().mkpath(folder);
    const QString destination = folder + QLatin1Char('/') + name;
    // The chosen picture is read once, through the one read of a picture's bytes: what is compared,
    // copied and sized are the same bytes, and a name that is no regular file (a pipe, a device)
    // fails at once instead of holding the dialog.
    const std::optional<QByteArray> bytes = platform::readPictureFile(chosen);
    const QFileInfo source(chosen), target(destination);
    const bool same = target.exists() && source.canonicalFilePath() == target.canonicalFilePath();
    if (!same) {
        const std::optional<QByteArray> held = target.exists() ? platform::readPictureFile(destination) : std::nullopt;
        if (bytes && target.exists() && held != bytes) {
            // Another picture of this name may be shown by other controls: replace it only
            // when the user says so.
            const int answer = platform::ui::Ask(
                QStringLiteral("图片文件夹中已有同名图片“%1”，其他控件可能正在使用它。是否用所选图片替换？")
                    .arg(name),
                platform::ui::Buttons::YesNo, platform::ui::IDNO, platform::ui::Icon::Warning, this);
            if (answer != platform::ui::IDYES)
                return;
        }
        if (!bytes) {
            platform::ui::WarningBox(QStringLiteral("无法读取图片 %1").arg(QDir::toNativeSeparators(chosen)), this);
            return;
        }
        // Written through the safe writer, so that a failed copy leaves the picture that was there.
        QString error;
        if (held != bytes && !platform::binio::replaceFile(destination, *bytes, &error)) {
            QString text = QStringLiteral("无法复制图片到 %1").arg(QDir::toNativeSeparators(folder));
            if (!error.isEmpty())
                text += QLatin1Char('\n') + error;
            platform::ui::WarningBox(text, this);
            return;
        }
    }
    m_strPicture = name;
    m_editPicture->setText(name);
    // Sized by the decode the page's drawing and the compile make of the same bytes: a picture the
    // program cannot decode is sized 0 x 0, as a file that is no picture.
    const QImage picture = bytes ? platform::decodePicture(*bytes) : QImage();
    m_nWidth = picture.isNull() ? 0 : unsigned(picture.width());
    m_nHeight = picture.isNull() ? 0 : unsigned(picture.height());
    m_editWidth->setText(QString::number(m_nWidth));
    m_editHeight->setText(QString::number(m_nHeight));
}

void CJingtaiTuPianDlg::accept()
{
    props::PictureNumbers n;
    if (auto failure = props::CheckStaticPicture(m_editX->text(), m_editY->text(), m_editWidth->text(),
                                                 m_editHeight->text(), &n)) {
        props::showFailure(this, *failure, {m_editX, m_editY, m_editWidth, m_editHeight});
        return;
    }
    m_nX = int(n.x);
    m_nY = int(n.y);
    m_nWidth = unsigned(n.width);
    m_nHeight = unsigned(n.height);
    m_bSemi = m_checkSemi->isChecked() ? 1 : 0;
    m_bFloat = m_checkFloat->isChecked() ? 1 : 0;
    QDialog::accept();
}
