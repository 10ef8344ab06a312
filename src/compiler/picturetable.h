#pragma once
// The picture table of the project file: one 100-byte record per picture slot (name, size, kind,
// pointer-frame values, start unit). A compile run empties it and refills it in the order in
// which the pages first use each picture; the picture section then gives every picture its start
// unit.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace compiler {

class BuildLog;

class PictureTable {
public:
    static constexpr int kRecordSize = 100;
    static constexpr int kNameSize = 25;

    // Offsets inside a record.
    enum Offset {
        OffWidth = 25, OffHeight = 27, OffKind = 29, OffAngle = 30, OffCentreX = 32, OffCentreY = 34,
        OffSemi = 36, OffStartUnit = 37,
    };

    // An empty table of capacity slots.
    explicit PictureTable(unsigned capacity = 0);
    // A table over existing record bytes (capacity = size / 100).
    static PictureTable FromBytes(const QByteArray &records);

    unsigned Capacity() const { return m_nCapacity; }
    const QByteArray &Bytes() const { return m_records; }

    // Reuse mode: an equal entry (name byte for byte, width, height, kind) is returned again.
    static constexpr unsigned kReuse = 1;
    // Returns the slot of the picture: with mode kReuse an equal entry when there is one,
    // otherwise the first free slot, filled with name, width, height and kind. Capacity() when
    // the table is full, and for an empty name (an entry without a name counts as free).
    unsigned FindOrAddPicture(const QByteArray &name, unsigned width, unsigned height, unsigned kind,
                              unsigned mode);

    // The record of a slot; an empty array outside the table.
    QByteArray Record(unsigned slot) const;
    QByteArray Name(unsigned slot) const;
    unsigned Width(unsigned slot) const;
    unsigned Height(unsigned slot) const;
    unsigned Kind(unsigned slot) const;
    // A slot that holds a picture: a name and a size that is not 0.
    bool IsUsed(unsigned slot) const;

    // Pointer-frame values of a slot, written by the pointer encoder. Angle and centre offsets are
    // signed: a pointer may start at a negative angle (down to -360 degrees) and turn about a
    // centre left of or above its box. They are stored as their low 16 bits and read back
    // sign-extended.
    void SetPointerFrame(unsigned slot, int angle, int centreX, int centreY, unsigned semi);
    int Angle(unsigned slot) const;
    int CentreX(unsigned slot) const;
    int CentreY(unsigned slot) const;
    unsigned Semi(unsigned slot) const;
    void SetStartUnit(unsigned slot, unsigned unit);
    unsigned StartUnit(unsigned slot) const;

private:
    unsigned u16(unsigned slot, int offset) const;
    void setU16(unsigned slot, int offset, unsigned value);

    unsigned m_nCapacity = 0;
    QByteArray m_records;
};

// The picture checks of the compiler. Mode 0: the file must exist in the picture folder.
// Mode 1: the number must be a slot of the table that holds a picture (a name and a size). An
// error writes its Build line and counts; the result is true on an error. Other modes check
// nothing.
bool CheckPicture(BuildLog &log, const QString &pictureDir, const PictureTable &table, unsigned mode,
                  unsigned page, unsigned number, const QByteArray &name);

} // namespace compiler
