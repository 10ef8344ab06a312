/*
 * Builds the whole box in its constructor: the icon and two text lines side by side, and below
 * them an OK button that closes the dialog through QDialog::accept.
 */
#include "app/aboutdlg.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CAboutDlg"));
    setWindowTitle(QStringLiteral("关于QK7700Builder"));
    auto *icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/qk7700/app.png")).pixmap(32, 32));
    auto *texts = new QVBoxLayout;
    texts->addWidget(new QLabel(QStringLiteral("QK7700 Builder，3.11 版"), this));
    texts->addWidget(new QLabel(QStringLiteral("Copyright (C) 2024"), this));
    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Passing this installs the layout on the dialog. The layouts top and texts are created
    // without a parent and get their owner when an enclosing layout takes them in.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}
