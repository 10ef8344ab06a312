#pragma once
// The register initial-value table: one row per record of a register configuration file, kept
// as the cell texts the table shows (GBK bytes). Loading fills the cells from the file, editing
// and adding change cells, and generating turns the cells back into the file. No widgets here:
// the dialogs show the rows and ask the questions through callbacks.

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace registertable {

enum Mode { VariableMode = 0, StringMode = 1, WaveformMode = 2 };
enum Column { ColName, ColType, ColAddress, ColPage, ColKind, ColValue, ColComment, ColumnCount };

struct Row {
    std::array<QByteArray, ColumnCount> cells; // GBK texts
    // The record as loaded (empty for added rows); written back unchanged when the row's
    // type is one the table cannot name, so generating never invents a register.
    QByteArray raw;
};

// File names of the three configuration files, by mode.
QString FileName(int mode);
// Column headers of the table, by mode.
QStringList ColumnTitles(int mode);

struct Settings {
    int mode = VariableMode;
    int series = 0;
    unsigned stringRegLength = 64; // L
    unsigned varRecordSize = 50;
    unsigned stringRecordSize = 400;
};

// Rows of a whole file. Blocks whose declared size runs past the end are dropped.
QList<Row> Load(const QByteArray &file, const Settings &settings);

// The text of a type cell for a variable register type (0..4), empty otherwise.
QByteArray VariableTypeText(int type);
// Address cell of a variable register: "0x%04X    ( 0x%04X bit%d )" or "0x%04X    ( 0x%04X )".
QByteArray VariableAddressText(int type, uint32_t address);
// Value cell of a variable register: "%x", "%02x", "%04x", "%08x", "%08x" by type.
QByteArray VariableValueText(int type, uint32_t value);

class Table {
public:
    explicit Table(Settings settings) : m_settings(settings) {}

    const Settings &settings() const { return m_settings; }
    QList<Row> rows;

    // Editing a row's initial value: the label and the value the input dialog starts with.
    struct EditStart {
        QByteArray label;
        QByteArray value;
    };
    // Fails (with a message for the user) when the row's text layout cannot be trusted:
    // a damaged comment or rows of the text missing.
    std::optional<EditStart> BeginEdit(int row, QString *error) const;
    // Stores the entered text (GBK bytes) as the row's value, splitting texts over their
    // registers and copying plain values to every row of the same register.
    bool ApplyEdit(int row, const QByteArray &entered, QString *error);

    // Deletes the selected rows from the last to the first, asking confirm(question) for each;
    // confirm returns true to delete.
    void DeleteRows(QList<int> selected, const std::function<bool(const QString &)> &confirm);

    // Appends a row for a register no control uses (modes 0 and 1).
    void AddRow(int registerType, uint32_t address, const QByteArray &value);

    // The bytes of the regenerated file (modes 0 and 1); empty when there are no rows.
    QByteArray Generate() const;
    // Mode 2: the new initial values, one u32 per row, to be written at r * 50 + 12.
    QList<uint32_t> WaveformValues() const;

private:
    Settings m_settings;
};

// Texts of comments of multi-register texts: line width W, total registers T, index N.
struct TextLayout {
    int width = 0;
    int total = 0;
    int index = 0;
};
std::optional<TextLayout> ParseTextComment(const QByteArray &comment);
std::optional<int> ParseQrComment(const QByteArray &comment);

// A row of the view sorted by address.
struct SortedRow {
    int page = 0xFFFF;
    int type = 0;
    uint32_t address = 0;
    uint32_t startByte = 0;
    int bit = 0;
    int kind = 0;
    uint32_t value = 0;
    QByteArray name;
    QByteArray comment;
    QByteArray text;
    std::array<QByteArray, ColumnCount> cells;
};
// The table's rows sorted by start byte address, then bit number; equal keys keep their order.
QList<SortedRow> SortByAddress(const QList<Row> &rows, const Settings &settings);

// Leading hexadecimal digits of a text (0 when none; saturates at 0xFFFFFFFF).
uint32_t ParseHex(const QByteArray &text);

} // namespace registertable
