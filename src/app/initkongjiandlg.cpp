/*
 * Shows the register initial values of one mode, lets the user change them and writes them back to
 * the mode's file. OnInitDialog loads the file into m_table; editing, adding and deleting change
 * m_table first, and refreshList then redraws the list from it. OnGenerateConfig is the handler
 * that writes the file, so closing the dialog otherwise leaves the edits unsaved. Widgets hold
 * text with plain line feeds, while the table receives GBK bytes with CR LF. OnInitDialog has to
 * run before the dialog is shown, as the constructor loads nothing.
 */
#include "app/initkongjiandlg.h"

#include "app/velm.h"
#include "platform/binio.h"
#include "platform/gbk.h"
#include "platform/ui.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace registertable;
namespace gbk = platform::gbk;

namespace {

constexpr int kMaxInput = 255;

QString tooLong()
{
    return QStringLiteral("输入的字符请不要多于 %1 个。").arg(kMaxInput);
}

// The length an entered text is limited by: its GBK bytes, each line break counted as the
// carriage return and line feed it is stored as.
bool tooLongInput(QString text)
{
    // 253 ASCII characters and one line break count as 255 and pass; 254 and one break count as
    // 256 and are refused.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return gbk::byteLength(text) > kMaxInput;
}

QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *box = new QDialogButtonBox(dialog);
    QPushButton *ok = box->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    // accept is virtual, so this connection still reaches a derived dialog's override and its
    // input checks.
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

// The row must already exist, because setItem does not create rows. The list owns the new items
// and deletes those they replace.
void fillRow(QTableWidget *list, int row, const std::array<QByteArray, ColumnCount> &cells)
{
    for (int c = 0; c < ColumnCount; ++c) {
        auto *item = new QTableWidgetItem(gbk::toUnicode(cells[c]));
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        list->setItem(row, c, item);
    }
}

QTableWidget *makeList(QWidget *parent, const QStringList &titles, const QList<int> &widths)
{
    auto *list = new QTableWidget(0, ColumnCount, parent);
    list->setHorizontalHeaderLabels(titles);
    for (int c = 0; c < widths.size(); ++c)
        list->setColumnWidth(c, widths[c]);
    // Whole-row selection is also what lets selectedRows() report the rows to delete, as it
    // returns only rows selected in full.
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setShowGrid(true);
    list->verticalHeader()->setVisible(false);
    list->horizontalHeader()->setSectionsClickable(false);
    return list;
}

} // namespace

CInitKongjianInputDlg::CInitKongjianInputDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("初始输入"));
    m_label = new QLabel(this);
    m_edit = new QPlainTextEdit(this);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->installEventFilter(this);
    m_label->setBuddy(m_edit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_edit);
    layout->addWidget(okCancel(this));
}

// The widgets are filled when the dialog is shown, so the caller sets m_strLabel and m_strValue
// after construction and before running it.
void CInitKongjianInputDlg::showEvent(QShowEvent *event)
{
    m_label->setText(m_strLabel);
    m_edit->setPlainText(m_strValue);
    m_edit->setFocus();
    QDialog::showEvent(event);
}

// Catches Enter before the editor sees it, since the editor would insert a line break and the
// dialog would not close.
bool CInitKongjianInputDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ControlModifier) {
                m_edit->insertPlainText(QStringLiteral("\n"));
            } else {
                accept();
            }
            // Returning true consumes the key; otherwise the editor would process it a second
            // time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// m_strValue changes only when the text passes the length check. A refused text keeps the dialog
// open with the input intact.
void CInitKongjianInputDlg::accept()
{
    const QString text = m_edit->toPlainText();
    if (tooLongInput(text)) {
        platform::ui::WarningBox(tooLong(), this);
        m_edit->setFocus();
        return;
    }
    m_strValue = text;
    QDialog::accept();
}

CInitKongjianTianjiaDlg::CInitKongjianTianjiaDlg(int mode, QWidget *parent) : QDialog(parent), m_nMode(mode)
{
    setWindowTitle(QStringLiteral("添加寄存器初始值"));
    m_type = new QComboBox(this);
    if (mode == VariableMode) {
        m_type->addItems({QStringLiteral("位寄存器"), QStringLiteral("字节寄存器"), QStringLiteral("字寄存器"),
                          QStringLiteral("双字寄存器"), QStringLiteral("32位浮点")});
        // The type is the index in the box: 0 bit, 1 byte, 2 word, 3 double word, 4 float. Byte is
        // preselected, and string mode has the single index 0.
        m_nRegisterType = 1;
    } else {
        m_type->addItem(QStringLiteral("字符串寄存器"));
        m_nRegisterType = 0;
    }
    // Index and member agree before the signal is connected, so the preset type holds if the user
    // never touches the box.
    m_type->setCurrentIndex(m_nRegisterType);
    connect(m_type, &QComboBox::currentIndexChanged, this, [this](int i) { m_nRegisterType = i; });
    m_address = new QLineEdit(QStringLiteral("%1").arg(m_nAddress, 4, 16, QLatin1Char('0')), this);
    // setText emits textChanged but not textEdited, so this handler does not call itself. It also
    // moves the cursor to the end, hence the saved position.
    connect(m_address, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int pos = m_address->cursorPosition();
        m_address->setText(t.toUpper());
        m_address->setCursorPosition(pos);
    });
    // This editor has no event filter, so unlike in the input dialog plain Enter types a line
    // break here.
    m_value = new QPlainTextEdit(this);
    auto *grid = new QGridLayout(this);
    const std::pair<QString, QWidget *> fields[] = {{QStringLiteral("寄存器类型:"), m_type},
                                                    {QStringLiteral("地址:   (0x)"), m_address},
                                                    {QStringLiteral("初始值:"), m_value}};
    int row = 0;
    for (const auto &[text, field] : fields) {
        auto *label = new QLabel(text, this);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row++, 1);
    }
    grid->addWidget(okCancel(this), row, 0, 1, 2);
    setTabOrder(m_type, m_address);
    setTabOrder(m_address, m_value);
}

// Checks address and text first and stores both only after every check has passed. Each refusal
// puts the focus on the field concerned and keeps the dialog open.
void CInitKongjianTianjiaDlg::accept()
{
    const QString address = m_address->text();
    if (address.isEmpty()) {
        platform::ui::WarningBox(QStringLiteral("寄存器地址不能为空！"), this);
        m_address->setFocus();
        return;
    }
    const uint32_t value = ParseHex(address.toLatin1());
    // The table keeps addresses as four hexadecimal digits; larger ones cannot be written back.
    if (value > 0xFFFF) {
        platform::ui::WarningBox(QStringLiteral("寄存器地址不能大于FFFF！"), this);
        m_address->setFocus();
        return;
    }
    const QString text = m_value->toPlainText();
    if (tooLongInput(text)) {
        platform::ui::WarningBox(tooLong(), this);
        m_value->setFocus();
        return;
    }
    m_nAddress = value;
    m_strValue = text;
    QDialog::accept();
}

CInitKongjianDizhiPaixvDlg::CInitKongjianDizhiPaixvDlg(int mode, const QList<SortedRow> &rows, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("按地址排序查看寄存器初始值"));
    setSizeGripEnabled(true);
    QStringList titles = ColumnTitles(mode);
    m_listRows = makeList(this, titles, {150, 90, 220, 90, 90, 200, 150});
    if (mode == StringMode)
        m_listRows->setHorizontalHeaderItem(ColAddress, new QTableWidgetItem(QStringLiteral("寄存器地址")));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(20);
    m_listRows->setFont(font);
    // The row count is set first so that fillRow has rows to fill.
    m_listRows->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        fillRow(m_listRows, r, rows[r].cells);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_listRows);
    resize(1000, 500);
}

CInitKongjianDlg::CInitKongjianDlg(int mode, QWidget *parent)
    : QDialog(parent), m_nMode(mode), m_table(Settings{})
{
    setWindowTitle(QStringLiteral("初始化控件信息"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    QFont f(QStringLiteral("仿宋"));
    f.setPointSize(11);
    setFont(f);
    m_listRegisters = makeList(this, ColumnTitles(mode), {150, 150, 250, 90, 90, 200, 150});
    m_add = new QPushButton(QStringLiteral("添加寄存器初始值"), this);
    m_delete = new QPushButton(QStringLiteral("删除该寄存器初始值"), this);
    m_sort = new QPushButton(QStringLiteral("查看地址排序"), this);
    m_generate = new QPushButton(QStringLiteral("生成配置文件"), this);
    // Push buttons in a QDialog are auto-default, so without this Enter could trigger one of these
    // actions.
    for (QPushButton *b : {m_add, m_delete, m_sort, m_generate})
        b->setAutoDefault(false);
    // Waveform mode allows neither adding, deleting nor sorting. The add and sort handlers test
    // the mode themselves too, as they can be called without the buttons.
    const bool listMode = mode != WaveformMode;
    m_add->setEnabled(listMode);
    m_delete->setEnabled(listMode);
    m_sort->setEnabled(listMode);

    connect(m_listRegisters, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { OnNMDblclkRegisterList(row); });
    connect(m_add, &QPushButton::clicked, this, &CInitKongjianDlg::OnBnClickedAdd);
    connect(m_delete, &QPushButton::clicked, this, &CInitKongjianDlg::OnBnClickedDelete);
    connect(m_sort, &QPushButton::clicked, this, &CInitKongjianDlg::OnBnClickedSortByAddress);
    connect(m_generate, &QPushButton::clicked, this, &CInitKongjianDlg::OnGenerateConfig);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_sort);
    buttons->addStretch();
    buttons->addWidget(m_generate);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_listRegisters);
    layout->addLayout(buttons);
    resize(1120, 560);
    setMinimumSize(640, 320);
}

// Takes a snapshot of the application's register settings; the table keeps these values until
// OnInitDialog runs again.
Settings CInitKongjianDlg::currentSettings() const
{
    const CVELMApp &app = theApp();
    Settings s;
    s.mode = m_nMode;
    s.series = app.m_nSeries;
    s.stringRegLength = app.m_nStringRegLength;
    s.varRecordSize = app.m_nVarRecordSize;
    s.stringRecordSize = app.m_nStringRecordSize;
    return s;
}

QString CInitKongjianDlg::filePath() const
{
    return theApp().ConfigDir() + QLatin1Char('/') + FileName(m_nMode);
}

// Keeps list row r equal to m_table.rows[r]. Double-click and delete use the list's row number
// directly as a table index, so every change to the rows must be followed by this call, and
// sorting the list itself would break the match.
void CInitKongjianDlg::refreshList()
{
    m_listRegisters->setRowCount(int(m_table.rows.size()));
    for (int r = 0; r < m_table.rows.size(); ++r)
        fillRow(m_listRegisters, r, m_table.rows[r].cells);
}

void CInitKongjianDlg::OnInitDialog()
{
    // The table needs its settings before loading, because Load interprets the bytes by them.
    m_table = Table(currentSettings());
    const QString path = filePath();
    if (!QFile::exists(path)) {
        platform::ui::PlainBox(QStringLiteral("无法找到配置文件!"), this);
        refreshList();
        return;
    }
    // Register files are small; a file beyond this is not one of ours.
    const auto bytes = platform::binio::readFile(path, 64 * 1024 * 1024);
    // An existing file that cannot be read, or exceeds the size limit, is reported with the same
    // message as a missing one.
    if (!bytes) {
        platform::ui::PlainBox(QStringLiteral("无法找到配置文件!"), this);
        refreshList();
        return;
    }
    m_table.rows = Load(*bytes, m_table.settings());
    refreshList();
}

void CInitKongjianDlg::OnNMDblclkRegisterList(int row)
{
    if (row < 0 || row >= m_table.rows.size())
        return;
    QString error;
    const auto start = m_table.BeginEdit(row, &error);
    if (!start) {
        // The table can refuse an edit without giving a reason; then the double-click simply has
        // no effect.
        if (!error.isEmpty())
            platform::ui::WarningBox(error, this);
        return;
    }
    CInitKongjianInputDlg input(this);
    input.m_strLabel = gbk::toUnicode(start->label);
    // The editor works with single line feeds, so CR LF is reduced here and restored after the
    // dialog.
    input.m_strValue = gbk::toUnicode(start->value).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (platform::ui::RunModal(&input) != QDialog::Accepted)
        return;
    QString value = input.m_strValue;
    value.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // Line breaks arrive as CR LF, as typed with Ctrl+Enter.
    if (!m_table.ApplyEdit(row, gbk::fromUnicode(value), &error)) {
        platform::ui::WarningBox(error, this);
        return;
    }
    refreshList();
}

void CInitKongjianDlg::OnBnClickedAdd()
{
    if (m_nMode == WaveformMode)
        return;
    CInitKongjianTianjiaDlg add(m_nMode, this);
    if (platform::ui::RunModal(&add) != QDialog::Accepted)
        return;
    // Line breaks are kept as CR LF, as the input dialog keeps them.
    QString value = add.m_strValue;
    value.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    m_table.AddRow(add.m_nRegisterType, add.m_nAddress, gbk::fromUnicode(value));
    refreshList();
    m_listRegisters->scrollToBottom();
}

void CInitKongjianDlg::OnBnClickedDelete()
{
    // Row numbers are copied out of the selection model before the table changes.
    QList<int> selected;
    for (const QModelIndex &index : m_listRegisters->selectionModel()->selectedRows())
        selected << index.row();
    if (selected.isEmpty())
        return;
    // The table phrases the question and this callback supplies the answer, which keeps message
    // boxes out of the table code. Only OK counts as consent.
    m_table.DeleteRows(selected, [this](const QString &question) {
        return platform::ui::Ask(question, platform::ui::Buttons::OkCancel, platform::ui::IDOK,
                                 platform::ui::Icon::Question, this) == platform::ui::IDOK;
    });
    refreshList();
}

void CInitKongjianDlg::OnBnClickedSortByAddress()
{
    if (m_nMode == WaveformMode)
        return;
    // The sorted rows go to a separate read-only view, so the main list keeps its own order and
    // its match with m_table.
    CInitKongjianDizhiPaixvDlg view(m_nMode, SortByAddress(m_table.rows, m_table.settings()), this);
    platform::ui::RunModal(&view);
}

void CInitKongjianDlg::OnGenerateConfig()
{
    const QString path = filePath();
    // The file must already exist in every mode, even where its whole content is about to be
    // replaced.
    if (!QFile::exists(path)) {
        platform::ui::PlainBox(QStringLiteral("无法找到配置文件!"), this);
        return;
    }
    // With no rows nothing is written and the dialog stays open, so an empty table never
    // overwrites the file.
    if (m_table.rows.isEmpty())
        return;
    QString error;
    if (m_nMode == WaveformMode) {
        // Waveform mode patches the current file instead of generating a new one, so all bytes
        // other than the values are carried over.
        auto bytes = platform::binio::readFile(path, 64 * 1024 * 1024);
        if (!bytes) {
            platform::ui::PlainBox(QStringLiteral("无法找到配置文件!"), this);
            return;
        }
        const QList<uint32_t> values = m_table.WaveformValues();
        for (int r = 0; r < values.size(); ++r)
            platform::binio::putU32(*bytes, qsizetype(r) * 50 + 12, values[r]);
        if (!platform::binio::replaceFile(path, *bytes, &error)) {
            platform::ui::WarningBox(platform::binio::writeFailedMessage(path, error), this);
            return;
        }
    } else if (!platform::binio::replaceFile(path, m_table.Generate(), &error)) {
        platform::ui::WarningBox(platform::binio::writeFailedMessage(path, error), this);
        return;
    }
    // Reached only after a successful write; a failed one leaves the dialog open with the edits
    // still in the table.
    accept();
}

void RunRegisterTable(int mode, QWidget *parent)
{
    CInitKongjianDlg dialog(mode, parent);
    // Loading comes before the modal run, so a message about a missing file appears ahead of the
    // dialog, which then still opens.
    dialog.OnInitDialog();
    platform::ui::RunModal(&dialog);
}
