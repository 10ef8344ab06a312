/*
 * Offers the position and number of a stored picture, and opens the project's picture listing on
 * request. Each spin button writes into its edit, and the tab that owns the page reads the edits
 * when it builds a request. SetMode switches the whole set of controls on or off.
 */
#include "debug/tiaoshijingtaishezhidlg.h"

#include "debug/debugwidgets.h"

#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace debug {

CTiaoshiJingtaiShezhiDlg::CTiaoshiJingtaiShezhiDlg(const QString &projectDir, QWidget *parent)
    : QWidget(parent), m_projectDir(projectDir)
{
    auto *grid = new QGridLayout(this);
    int row = 0;
    // Builds one row and fills the two members passed by reference; row moves on with each call,
    // so the three calls take rows 0 to 2 and the button gets row 3.
    auto spinEdit = [&](const QString &label, QLineEdit *&edit, SpinButton *&spin) {
        edit = new QLineEdit(QStringLiteral("0"), this);
        spin = new SpinButton(this);
        spin->setRange(0, 65535);
        auto *l = new QLabel(label, this);
        l->setBuddy(edit);
        // The connected lambda outlives this call, so it holds its own copy of the pointer.
        QLineEdit *e = edit;
        connect(spin, &QSpinBox::valueChanged, this, [e](int v) { e->setText(QString::number(v)); });
        grid->addWidget(l, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(spin, row, 2);
        ++row;
    };
    spinEdit(QStringLiteral("起点X"), xEdit, xSpin);
    spinEdit(QStringLiteral("起点Y"), yEdit, ySpin);
    spinEdit(QStringLiteral("图片编号"), numberEdit, numberSpin);
    registryButton = new QPushButton(QStringLiteral("图片注册"), this);
    grid->addWidget(registryButton, row, 0, 1, 3);
    grid->setRowStretch(row + 1, 1);
    connect(registryButton, &QPushButton::clicked, this, &CTiaoshiJingtaiShezhiDlg::OnBnClickedPictureRegistry);
    SetMode(m_mode);
}

// Any mode but 0 greys the controls; their texts stay and are there again when mode 0 returns.
void CTiaoshiJingtaiShezhiDlg::SetMode(int mode)
{
    m_mode = mode;
    const bool picture = mode == 0;
    // The element type is spelled out because the pointers have different classes and a plain
    // braced list could not deduce a common one.
    for (QWidget *w : std::initializer_list<QWidget *>{xEdit, yEdit, numberEdit, xSpin, ySpin, numberSpin,
                                                        registryButton})
        w->setEnabled(picture);
}

void CTiaoshiJingtaiShezhiDlg::OnBnClickedPictureRegistry()
{
    // The system's viewer for text files shows the listing the compiler wrote.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir(m_projectDir).filePath(QStringLiteral("PictureRegistry.h"))));
}

} // namespace debug
