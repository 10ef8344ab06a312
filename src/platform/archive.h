#pragma once
// The serialisation format of page files: objects written with their class the first time a
// class occurs (new-class tag 0xFFFF, schema, name length, name), as a class reference
// (0x8000 | class index) afterwards, and as a back reference (object index) when the same
// object is written again. Class and object indexes share one counter starting at 1.
//
// Loading refuses unknown classes, wrong schemas, objects of an unexpected class, truncation
// and absurd indexes: the archive then fails and every further read returns zero.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class CArchive;

// Base of every class that the archive can store and create.
class CObject {
public:
    virtual ~CObject() = default;
    virtual const char *ClassName() const = 0;
    virtual uint16_t Schema() const { return 1; }
    virtual void Serialize(CArchive &ar) = 0;
};

// Factories of the classes the archive may create while loading, by class name.
class ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<CObject>()>;
    static void Register(const char *name, uint16_t schema, Factory factory);
    static const Factory *Find(const QByteArray &name, uint16_t *schema);
};

class CArchive {
public:
    // Storing into a byte array.
    explicit CArchive(QByteArray *out);
    // Loading from a byte array.
    explicit CArchive(const QByteArray &in);

    bool IsStoring() const { return m_out != nullptr; }
    bool IsLoading() const { return m_out == nullptr; }
    bool ok() const { return m_ok; }
    // Marks the archive as failed (format error); the reason is kept for diagnostics.
    void Fail(const char *why);
    const QString &error() const { return m_error; }

    // Primitive values, little-endian.
    void WriteU16(uint16_t v);
    void WriteU32(uint32_t v);
    void WriteI32(int32_t v) { WriteU32(uint32_t(v)); }
    void WriteBytes(const QByteArray &bytes);
    uint16_t ReadU16();
    uint32_t ReadU32();
    int32_t ReadI32() { return int32_t(ReadU32()); }
    // Reads exactly n bytes; fails (and returns empty) when fewer remain.
    QByteArray ReadBytes(qsizetype n);
    qsizetype Remaining() const;

    // Writes an object with its class tag, or a back reference when it was written before.
    void WriteObject(const std::shared_ptr<CObject> &object);
    // Reads one object, which must be of the class named expectedClass.
    std::shared_ptr<CObject> ReadObject(const char *expectedClass);
    template <class T>
    std::shared_ptr<T> Read()
    {
        return std::static_pointer_cast<T>(ReadObject(T::kClassName));
    }

private:
    void writeClassTag(const CObject &object);
    uint32_t nextIndex() { return m_count++; }

    QByteArray *m_out = nullptr;
    QByteArray m_inData; // loading: implicitly shared copy of the input
    const QByteArray *m_in = nullptr;
    qsizetype m_pos = 0;
    bool m_ok = true;
    QString m_error;
    uint32_t m_count = 1; // index 0 is the null object
    // Storing: index of each class name and each object written so far.
    QHash<QByteArray, uint32_t> m_storedClasses;
    QHash<const CObject *, uint32_t> m_storedObjects;
    // Loading: what each index stands for.
    struct LoadedEntry {
        QByteArray className; // set for a class entry
        std::shared_ptr<CObject> object; // set for an object entry
    };
    std::vector<LoadedEntry> m_loaded;
    // Objects read in full and back references read: a reference costs its reader far more
    // than its two bytes, so no archive may hold more references than objects.
    size_t m_objectsRead = 0;
    size_t m_backReferences = 0;
};

} // namespace platform
