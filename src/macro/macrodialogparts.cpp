#include "macro/macrodialogparts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace macro
{

namespace
{

// An up-down control shown as its two arrow buttons only: the number belongs to the edit beside
// it. The spin box underneath keeps the position and the range and takes the arrow keys.
class ArrowsOnlySpin : public QSpinBox
{
  public:
    explicit ArrowsOnlySpin(QWidget *parent) : QSpinBox(parent)
    {
        lineEdit()->hide();
        setFrame(false);
        setFixedWidth(18);
        m_arrows = new QWidget(this);
        auto *layout = new QVBoxLayout(m_arrows);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int delta : {1, -1}) {
            auto *b = new QToolButton(m_arrows);
            b->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
            b->setAccessibleName(delta > 0 ? QStringLiteral("+") : QStringLiteral("-"));
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoRepeat(true);
            b->setMinimumHeight(11);
            b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
            b->setFixedWidth(18);
            layout->addWidget(b);
            connect(b, &QToolButton::clicked, this, [this, delta] { stepBy(delta); });
        }
    }
    QSize sizeHint() const override { return {18, 22}; }
    QSize minimumSizeHint() const override { return {18, 22}; }

  protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QSpinBox::resizeEvent(event);
        const int h = std::min(height(), 24);
        m_arrows->setGeometry(0, (height() - h) / 2, width(), h);
    }
    void paintEvent(QPaintEvent *) override {}

  private:
    QWidget *m_arrows = nullptr;
};

} // namespace

QSpinBox *attachUpDown(QLineEdit *edit, int min, int max, int pos, QWidget *parent)
{
    auto *spin = new ArrowsOnlySpin(parent);
    spin->setRange(min, max);
    spin->setValue(qBound(min, pos, max));
    spin->setAccessibleName(edit->accessibleName());
    edit->setText(QString::number(pos));
    QObject::connect(spin, &QSpinBox::valueChanged, edit,
                     [edit](int v) { edit->setText(QString::number(v)); });
    // A number typed into the edit becomes the position the arrows step from; the edit keeps
    // the text as typed.
    QObject::connect(edit, &QLineEdit::textEdited, spin, [spin](const QString &text) {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        if (ok && v >= spin->minimum() && v <= spin->maximum()) {
            const QSignalBlocker block(spin);
            spin->setValue(v);
        }
    });
    return spin;
}

QDialogButtonBox *okCancelButtons(QDialog *dialog)
{
    auto *box = new QDialogButtonBox(dialog);
    QPushButton *ok = box->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = box->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return box;
}

} // namespace macro
