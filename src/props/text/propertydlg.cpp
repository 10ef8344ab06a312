/*
 * Runs a tabbed property dialog and supplies the controls its pages are made of. The first show,
 * SelectTab or accept triggers InitDialog, which lets the derived dialog prepare and then has each
 * page fill its controls; after that, tab changes go to OnTabSelecting and the OK button to OnOK.
 * Two flags, m_bSelecting and m_bClosing, keep tab changes made by the program or by teardown from
 * passing as the user's choice. PageForm lays out labelled fields and remembers their order for
 * the Tab key. Swatches and bound check boxes write straight through pointers to the members they
 * show, so those members must outlive them.
 */
#include "props/text/propertydlg.h"

#include "platform/gbk.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace props::sheet {

// ---------------------------------------------------------------- pages and the dialog

CPropertyPage::CPropertyPage(QWidget *parent) : QWidget(parent) {}

// A page that was never added has no owner, so there is nothing to flag.
CPropertyPage::~CPropertyPage()
{
    // The dialog's members go in reverse order; from the first page on, removing tabs must not
    // run the dialog's handlers on pages that are already gone.
    if (m_pOwner)
        m_pOwner->m_bClosing = true;
}

CPropertyDlg::CPropertyDlg(const QString &caption, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(caption);
    m_tab = new QTabWidget(this);
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    // Without auto-default, Cancel does not become the default button when it gets the focus, so
    // Enter stays with the OK button.
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &CPropertyDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CPropertyDlg::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tab, 1);
    layout->addLayout(buttons);
    connect(m_tab, &QTabWidget::currentChanged, this, &CPropertyDlg::onCurrentChanged);
}

CPropertyDlg::~CPropertyDlg()
{
    // The pages are members of the derived dialog and are gone by now; take nothing else down
    // with the tab widget.
    disconnect(m_tab, nullptr, this, nullptr);
}

// The first tab added becomes current and makes the tab widget signal a change; the flag keeps
// OnTabSelecting from running while the derived dialog is still being built. Position in m_pages
// equals the tab index, which ShowFailure relies on. Pages have to be added before InitDialog has
// run its loop, or their OnInitDialog is not called.
void CPropertyDlg::addPage(CPropertyPage *page, const QString &caption)
{
    m_bSelecting = true;
    m_tab->addTab(page, caption + QStringLiteral("  "));
    m_bSelecting = false;
    m_pages.push_back(page);
    page->m_pOwner = this;
}

void CPropertyDlg::InitDialog()
{
    if (m_bInitialised)
        return;
    // Set before the hooks run, so that a hook which comes back here, for instance through
    // SelectTab, returns at once instead of filling the pages twice.
    m_bInitialised = true;
    OnInitPages();
    for (CPropertyPage *page : m_pages)
        page->OnInitDialog();
    // The opening tab is selected silently: OnTabSelecting does not run for it, so whatever that
    // page needs must be ready after OnInitPages and OnInitDialog.
    m_bSelecting = true;
    m_tab->setCurrentIndex(m_nOpeningTab);
    m_bSelecting = false;
}

void CPropertyDlg::showEvent(QShowEvent *event)
{
    // Controls are filled before the base class handles the show. On a later show this does
    // nothing, so members changed in between do not reach the controls.
    InitDialog();
    QDialog::showEvent(event);
}

void CPropertyDlg::SelectTab(int index)
{
    InitDialog();
    // The tab widget signals only real changes, so choosing the tab that is already current has to
    // call the handler directly for its preparations to run.
    if (index == m_tab->currentIndex()) {
        onCurrentChanged(index);
        return;
    }
    m_tab->setCurrentIndex(index);
}

int CPropertyDlg::currentTab() const
{
    return m_tab->currentIndex();
}

QString CPropertyDlg::tabCaption(int index) const
{
    QString caption = m_tab->tabText(index);
    if (caption.endsWith(QStringLiteral("  ")))
        caption.chop(2);
    return caption;
}

void CPropertyDlg::onCurrentChanged(int index)
{
    // The index is -1 when the last tab has been removed; no page is left to prepare then.
    if (m_bSelecting || m_bClosing || index < 0)
        return;
    OnTabSelecting(index);
}

void CPropertyDlg::accept()
{
    // OnOK reads the controls, so they must have been filled first; in a dialog that was never
    // shown they would otherwise overwrite the members with blanks.
    InitDialog();
    OnOK();
}

void CPropertyDlg::EndOk()
{
    // Calls the base version by name: the class's own accept would run OnOK again and recurse.
    QDialog::accept();
}

void CPropertyDlg::ShowFailure(const Failure &failure, std::initializer_list<QWidget *> fields)
{
    ShowFailure(failure, std::vector<QWidget *>(fields));
}

void CPropertyDlg::ShowFailure(const Failure &failure, const std::vector<QWidget *> &fields)
{
    // The box comes before any focus change, so the field receives the keyboard once the message
    // has been dismissed. A negative or too large field number, or a null entry in the list, ends
    // the work after the message.
    platform::ui::WarningBox(failure.message, this);
    if (failure.field < 0 || failure.field >= int(fields.size()) || !fields[size_t(failure.field)])
        return;
    QWidget *field = fields[size_t(failure.field)];
    // A field on a hidden page cannot take the keyboard: bring its page to the front first,
    // as it stands (the page's preparations would rewrite what failed).
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i]->isAncestorOf(field) && m_tab->currentIndex() != int(i)) {
            m_bSelecting = true;
            m_tab->setCurrentIndex(int(i));
            m_bSelecting = false;
            break;
        }
    }
    field->setFocus(Qt::OtherFocusReason);
    // Selecting the text lets the next keystroke replace the refused entry. Other kinds of field,
    // such as a combo box, only get the focus.
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->selectAll();
}

// ---------------------------------------------------------------- validators

namespace {

// Answers Invalid rather than Intermediate, which makes a line edit refuse the keystroke outright.
// The limit counts bytes, not characters: Chinese characters take two each in GBK, so 20 bytes
// hold ten of them.
class GbkLengthValidator : public QValidator {
public:
    GbkLengthValidator(int maxBytes, QObject *parent) : QValidator(parent), m_nMax(maxBytes) {}
    State validate(QString &input, int &) const override
    {
        return platform::gbk::byteLength(input) <= m_nMax ? Acceptable : Invalid;
    }

private:
    int m_nMax;
};

class UpperHexValidator : public QRegularExpressionValidator {
public:
    explicit UpperHexValidator(QObject *parent)
        : QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]*")), parent)
    {
    }
    void fixup(QString &input) const override { input = input.toUpper(); }
    State validate(QString &input, int &pos) const override
    {
        // The validator may change the text it is given, and the edit shows the result, so "3f"
        // appears as "3F" while typing. The pattern also accepts empty text, which leaves the test
        // for emptiness to the OK handler.
        input = input.toUpper();
        return QRegularExpressionValidator::validate(input, pos);
    }
};

} // namespace

QValidator *gbkLengthValidator(int maxBytes, QObject *parent)
{
    return new GbkLengthValidator(maxBytes, parent);
}

QValidator *hexValidator(QObject *parent)
{
    return new UpperHexValidator(parent);
}

QValidator *digitsValidator(QObject *parent)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), parent);
}

// ---------------------------------------------------------------- spin

SpinButton::SpinButton(QLineEdit *buddy, QWidget *parent) : QWidget(parent), m_buddy(buddy)
{
    m_up = new QToolButton(this);
    m_down = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {m_up, m_down}) {
        // The buttons never take the focus, so the keyboard stays in the edit while they are
        // clicked; holding one down repeats the step.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setFixedSize(16, 11);
    }
    m_up->setAccessibleName(QStringLiteral("+"));
    m_down->setAccessibleName(QStringLiteral("-"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
    if (m_buddy)
        m_buddy->installEventFilter(this);
    setFocusPolicy(Qt::NoFocus);
}

// The bounds may come in either order, since buddyValue and step sort them. The current position
// is not pulled into the new range until the next step.
void SpinButton::SetRange(int lower, int upper)
{
    m_nLower = lower;
    m_nUpper = upper;
}

// Neither checks the range nor touches the buddy's text; the caller sets that text itself.
void SpinButton::SetPos(int pos)
{
    m_nPos = pos;
}

QString SpinButton::format(int value) const
{
    // Four digits are a minimum: 63 becomes "003F", and a larger value simply grows longer.
    if (m_nBase == 16)
        return QStringLiteral("%1").arg(unsigned(value), 4, 16, QLatin1Char('0')).toUpper();
    return QString::number(value);
}

// Stricter than atoiText, because the whole text after leading blanks and a sign must be a number:
// "12a" is refused here, where atoiText reads 12. On false, *value is left untouched.
bool SpinButton::buddyValue(int *value) const
{
    if (!m_buddy)
        return false;
    const QString text = m_buddy->text();
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (m_nBase == 16 && i + 2 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X'))
        i += 2;
    long long v = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0 || digit >= m_nBase)
            return false; // anything after the number: not a position
        v = v * m_nBase + digit;
        // Tested after each digit, so the 64-bit sum cannot overflow however long the text is. A
        // negative number may go one further, which lets -2147483648 through.
        if (v > (negative ? -(long long)INT_MIN : (long long)INT_MAX))
            return false;
    }
    if (negative)
        v = -v;
    const int lo = std::min(m_nLower, m_nUpper);
    const int hi = std::max(m_nLower, m_nUpper);
    if (v < lo || v > hi)
        return false;
    *value = int(v);
    return true;
}

// With range 0 to 1023 and last position 5, a typed 100 steps up to 101, while a typed 5000 is
// ignored and the step gives 6. At a limit the position stays, yet the text is still rewritten and
// moved is still emitted. The text is set first, so receivers of moved already find the new number
// in the edit.
void SpinButton::step(int delta)
{
    if (!isEnabled())
        return;
    // A number typed into the buddy is where the step starts, when it lies in the range.
    int typed = 0;
    if (buddyValue(&typed))
        m_nPos = typed;
    const int lo = std::min(m_nLower, m_nUpper);
    const int hi = std::max(m_nLower, m_nUpper);
    // In 64 bits: a position at either end of the int range steps without overflow.
    m_nPos = int(std::clamp<long long>((long long)m_nPos + delta, lo, hi));
    if (m_buddy)
        m_buddy->setText(format(m_nPos));
    emit moved(m_nPos);
}

bool SpinButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_buddy && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? 1 : -1);
            // The key is consumed even when the spin is disabled and step does nothing, so the
            // edit does not see it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SpinButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
}

// ---------------------------------------------------------------- swatch

ColorSwatch::ColorSwatch(uint32_t *member, QWidget *parent) : QAbstractButton(parent), m_member(member)
{
    // The swatch keeps no colour of its own but reads the member at each paint, so the pointer
    // must not be null, and code that changes the member elsewhere has to call update().
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { pick(); });
}

bool ColorSwatch::pick()
{
    // A cancelled chooser leaves the member as it was and emits nothing. A choice is stored with
    // its top byte cleared, before picked goes out.
    const std::optional<uint32_t> chosen = platform::ui::current().color(this, *m_member);
    if (!chosen)
        return false;
    *m_member = *chosen & 0x00FFFFFFu;
    update();
    emit picked(*m_member);
    return true;
}

QSize ColorSwatch::sizeHint() const
{
    return QSize(60, 20);
}

void ColorSwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const uint32_t c = *m_member;
    // Red sits in the lowest byte: 0x00FF8000 is painted with red 0, green 128 and blue 255.
    painter.fillRect(rect().adjusted(1, 1, -1, -1), QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    // A one-pixel frame keeps a swatch in the page's own colour (white on white) visible.
    painter.setPen(palette().mid().color());
    painter.setBrush(Qt::NoBrush);
    // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's width and
    // height, hence the reduction to keep it inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

// ---------------------------------------------------------------- form

PageForm::PageForm(QWidget *page) : m_page(page), m_grid(new QGridLayout(page)) {}

QGridLayout *PageForm::current() const
{
    return m_groupGrid ? m_groupGrid : m_grid;
}

// The group itself always goes into the page's outer grid, so groups do not nest: a second call
// without endGroup just redirects later fields. Rows and columns inside a group count from its own
// grid.
QGroupBox *PageForm::beginGroup(const QString &title, int row, int column, int rowSpan, int columnSpan)
{
    auto *group = new QGroupBox(title, m_page);
    m_grid->addWidget(group, row, column, rowSpan, columnSpan);
    m_groupGrid = new QGridLayout(group);
    return group;
}

void PageForm::endGroup()
{
    m_groupGrid = nullptr;
}

void PageForm::track(QWidget *field)
{
    m_fields.push_back(field);
}

// Each labelled field takes two cells, the label at column and the field at column + 1, so a
// second field in the same row starts at column + 2.
QLineEdit *PageForm::edit(const QString &label, int row, int column)
{
    auto *field = new QLineEdit(m_page);
    m_lastLabel = new QLabel(label, m_page);
    m_lastLabel->setBuddy(field);
    current()->addWidget(m_lastLabel, row, column);
    current()->addWidget(field, row, column + 1);
    track(field);
    return field;
}

// Edit and spin share a borderless box that fills a single grid cell. Only the edit is tracked, as
// the spin takes no focus; spin must point to a variable that receives the new widget.
QLineEdit *PageForm::spinEdit(const QString &label, int row, int column, SpinButton **spin)
{
    auto *box = new QWidget(m_page);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *field = new QLineEdit(box);
    *spin = new SpinButton(field, box);
    layout->addWidget(field, 1);
    layout->addWidget(*spin);
    m_lastLabel = new QLabel(label, m_page);
    m_lastLabel->setBuddy(field);
    current()->addWidget(m_lastLabel, row, column);
    current()->addWidget(box, row, column + 1);
    track(field);
    return field;
}

QComboBox *PageForm::combo(const QString &label, const QStringList &items, int row, int column, bool editable)
{
    auto *field = new QComboBox(m_page);
    field->setEditable(editable);
    if (editable) {
        // Typed text must not become a list entry when Enter is pressed.
        field->setInsertPolicy(QComboBox::NoInsert);
        // The editable lists hold font libraries ("001 系统16点阵") and sizes: never narrower
        // than such an entry, however little room the page has.
        field->setMinimumContentsLength(14);
    }
    field->addItems(items);
    m_lastLabel = new QLabel(label, m_page);
    m_lastLabel->setBuddy(field);
    current()->addWidget(m_lastLabel, row, column);
    current()->addWidget(field, row, column + 1);
    track(field);
    return field;
}

QCheckBox *PageForm::check(const QString &text, int row, int column, int columnSpan)
{
    auto *field = new QCheckBox(text, m_page);
    current()->addWidget(field, row, column, 1, columnSpan);
    // The box carries its own text, so lastLabel() gives null after this call until another
    // labelled field is made.
    m_lastLabel = nullptr;
    track(field);
    return field;
}

ColorSwatch *PageForm::swatch(const QString &label, uint32_t *member, int row, int column)
{
    auto *field = new ColorSwatch(member, m_page);
    // A swatch has no text of its own, so the label is also given to assistive tools as its name.
    field->setAccessibleName(label);
    m_lastLabel = new QLabel(label, m_page);
    m_lastLabel->setBuddy(field);
    current()->addWidget(m_lastLabel, row, column);
    current()->addWidget(field, row, column + 1);
    track(field);
    return field;
}

QLabel *PageForm::note(const QString &text, int row, int column, int columnSpan)
{
    auto *label = new QLabel(text, m_page);
    label->setWordWrap(true);
    current()->addWidget(label, row, column, 1, columnSpan);
    return label;
}

void PageForm::stretch(int row)
{
    // Acts on the outer grid even while a group is open.
    m_grid->setRowStretch(row, 1);
}

void PageForm::finish()
{
    // Links neighbours in pairs: fields A, B, C give A to B, then B to C. Call it after the last
    // field, since later ones would not be linked; with fewer than two fields it does nothing.
    for (size_t i = 1; i < m_fields.size(); ++i)
        QWidget::setTabOrder(m_fields[i - 1], m_fields[i]);
}

// ---------------------------------------------------------------- small helpers

void bindCheck(QCheckBox *box, bool *member)
{
    box->setChecked(*member);
    // The member decides, not the box: if the member was true while the box stood unchecked, a
    // click makes the member false and the box is set back to unchecked. The signal used comes
    // from clicks, not from setChecked, so the correction does not trigger the handler again.
    QObject::connect(box, &QCheckBox::clicked, box, [box, member] {
        *member = !*member;
        box->setChecked(*member);
    });
}

void selectIndex(QComboBox *combo, int index)
{
    // -1 clears the choice, which matters because Qt may have picked the first item on its own
    // when the list was filled.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

QString comboText(const QComboBox *combo)
{
    return combo->currentText();
}

void enableAll(std::initializer_list<QWidget *> widgets, bool enable)
{
    // Null entries are skipped, so a page can pass optional widgets without testing them.
    for (QWidget *w : widgets)
        if (w)
            w->setEnabled(enable);
}

void applySeriesRules(QCheckBox *semiBox, bool *semi, QCheckBox *floatBox, bool *floating, bool blackRule,
                      uint32_t background)
{
    const SeriesLimits limits = SeriesLimits::current();
    // These series are settled first, so the colour depth plays no part for them. Member and box
    // are both written because setChecked does not run the click handler of bindCheck.
    if (limits.series == 1 || limits.series == 3) {
        *semi = false;
        semiBox->setChecked(false);
        semiBox->setEnabled(false);
        if (floatBox) {
            *floating = false;
            floatBox->setChecked(false);
            floatBox->setEnabled(false);
        }
        return;
    }
    if (floatBox)
        floatBox->setEnabled(true);
    if (limits.colorDepth == 1) {
        *semi = blackRule ? background == 0 : false;
        semiBox->setChecked(*semi);
        semiBox->setEnabled(false);
    } else {
        // Only the enabling changes here; the box and its member keep the value they had.
        semiBox->setEnabled(true);
    }
}

void showMessages(const QStringList &messages, QWidget *parent)
{
    for (const QString &m : messages)
        platform::ui::PlainBox(m, parent);
}

void fillCombo(QComboBox *combo, const QStringList &items, int position)
{
    // Emptying and refilling can change the current item on the way to the final choice, so
    // connected index handlers may run with intermediate positions.
    combo->clear();
    combo->addItems(items);
    selectIndex(combo, position);
}

} // namespace props::sheet
