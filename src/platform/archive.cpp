/*
 * Stores object graphs as tagged records and rebuilds them through factories registered by class
 * name. WriteObject picks a null, back reference or class tag and then lets the object serialise
 * itself, which may write further objects; ReadObject decodes the same tags in the same order. No
 * index is stored beside a new class or object, so both sides must number them in step. The first
 * failure sticks, and later reads run into it through Remaining().
 */
#include "platform/archive.h"

#include "platform/binio.h"

#include <map>
#include <string>

namespace platform {

namespace {

constexpr uint16_t kNullTag = 0;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
// Also the escape for indexes from 0x7FFF up, which a 16-bit tag cannot hold beside the class bit:
// the full tag follows in 32 bits.
constexpr uint16_t kBigObjectTag = 0x7FFF;
constexpr uint32_t kBigClassTag = 0x80000000u;
// Indexes above this are absurd for any page the editor can hold.
constexpr uint32_t kMaxIndex = 0x3FFFFFFF;
constexpr uint16_t kMaxClassNameLength = 64;

struct Entry {
    uint16_t schema;
    ClassRegistry::Factory factory;
};

// Built on first use, so a Register call made during static initialisation finds the map ready.
std::map<std::string, Entry> &registry()
{
    static std::map<std::string, Entry> classes;
    return classes;
}

} // namespace

// A name registered twice keeps the later schema and factory.
void ClassRegistry::Register(const char *name, uint16_t schema, Factory factory)
{
    registry()[name] = Entry{schema, std::move(factory)};
}

// Sets *schema only when the name is found. The returned pointer stays valid while other classes
// are added, as map nodes do not move.
const ClassRegistry::Factory *ClassRegistry::Find(const QByteArray &name, uint16_t *schema)
{
    const auto it = registry().find(name.toStdString());
    if (it == registry().end())
        return nullptr;
    *schema = it->second.schema;
    return &it->second.factory;
}

CArchive::CArchive(QByteArray *out) : m_out(out) {}

CArchive::CArchive(const QByteArray &in) : m_inData(in), m_in(&m_inData)
{
    m_loaded.emplace_back(); // index 0: null
}

// Keeps the first reason; failures that follow from it do not overwrite it.
void CArchive::Fail(const char *why)
{
    if (m_ok)
        m_error = QString::fromLatin1(why);
    m_ok = false;
}

void CArchive::WriteU16(uint16_t v) { binio::appendU16(*m_out, v); }
void CArchive::WriteU32(uint32_t v) { binio::appendU32(*m_out, v); }
void CArchive::WriteBytes(const QByteArray &bytes) { m_out->append(bytes); }

// Zero once the archive has failed, so the length checks of the readers below also stop reading
// after an error.
qsizetype CArchive::Remaining() const
{
    return (m_ok && m_in) ? m_in->size() - m_pos : 0;
}

uint16_t CArchive::ReadU16()
{
    if (Remaining() < 2) {
        Fail("unexpected end of file");
        return 0;
    }
    const uint16_t v = *binio::u16At(*m_in, m_pos);
    m_pos += 2;
    return v;
}

uint32_t CArchive::ReadU32()
{
    if (Remaining() < 4) {
        Fail("unexpected end of file");
        return 0;
    }
    const uint32_t v = *binio::u32At(*m_in, m_pos);
    m_pos += 4;
    return v;
}

QByteArray CArchive::ReadBytes(qsizetype n)
{
    if (n < 0 || Remaining() < n) {
        Fail("unexpected end of file");
        return {};
    }
    QByteArray out = m_in->mid(m_pos, n);
    m_pos += n;
    return out;
}

// The first use of a class writes its name and takes an index; later uses write that index with
// the class bit. Index 1 becomes 0x8001, index 0x7FFF becomes 0x7FFF followed by 0x80007FFF.
void CArchive::writeClassTag(const CObject &object)
{
    const QByteArray name(object.ClassName());
    const auto it = m_storedClasses.constFind(name);
    if (it != m_storedClasses.constEnd()) {
        const uint32_t index = *it;
        if (index < kBigObjectTag) {
            WriteU16(uint16_t(kClassTag | index));
        } else {
            WriteU16(kBigObjectTag);
            WriteU32(kBigClassTag | index);
        }
        return;
    }
    WriteU16(kNewClassTag);
    WriteU16(object.Schema());
    WriteU16(uint16_t(name.size()));
    WriteBytes(name);
    m_storedClasses.insert(name, nextIndex());
}

void CArchive::WriteObject(const std::shared_ptr<CObject> &object)
{
    if (!object) {
        WriteU16(kNullTag);
        return;
    }
    const auto seen = m_storedObjects.constFind(object.get());
    if (seen != m_storedObjects.constEnd()) {
        const uint32_t index = *seen;
        if (index < kBigObjectTag) {
            WriteU16(uint16_t(index));
        } else {
            WriteU16(kBigObjectTag);
            WriteU32(index);
        }
        return;
    }
    writeClassTag(*object);
    // Numbered after its class and before its contents: the first object of a file is index 2, its
    // class 1. An object reached again from inside its own Serialize thus becomes a back
    // reference. The key is the address, so objects must stay alive until storing ends.
    m_storedObjects.insert(object.get(), nextIndex());
    object->Serialize(*this);
}

std::shared_ptr<CObject> CArchive::ReadObject(const char *expectedClass)
{
    uint32_t tag = ReadU16();
    if (!m_ok)
        return nullptr;
    bool classTag = false;
    if (tag == kBigObjectTag) {
        tag = ReadU32();
        classTag = (tag & kBigClassTag) != 0;
        tag &= ~kBigClassTag;
    } else if (tag == kNewClassTag) {
        // 0xFFFF has the class bit too, so it is tested before the plain class reference.
        classTag = true;
    } else if (tag & kClassTag) {
        classTag = true;
        tag &= ~uint32_t(kClassTag);
    }
    if (!m_ok)
        return nullptr;

    if (!classTag) {
        // Null object or back reference to an object read before.
        if (tag == kNullTag) {
            Fail("null object where a record is expected");
            return nullptr;
        }
        // The index may also belong to a class, whose entry holds no object.
        if (tag >= m_loaded.size() || !m_loaded[tag].object) {
            Fail("back reference to an unknown object");
            return nullptr;
        }
        std::shared_ptr<CObject> object = m_loaded[tag].object;
        if (QByteArray(object->ClassName()) != expectedClass) {
            Fail("object of an unexpected class");
            return nullptr;
        }
        // A writer repeats an object only where a list holds it twice; a file of more
        // references than objects is damaged, and reading it on would grow the lists far
        // beyond the size of the file.
        if (++m_backReferences > m_objectsRead) {
            // Objects count once read in full: after three of them, the fourth back reference
            // fails.
            Fail("more back references than objects");
            return nullptr;
        }
        return object;
    }

    QByteArray className;
    if (tag == kNewClassTag) {
        const uint16_t schema = ReadU16();
        const uint16_t length = ReadU16();
        if (!m_ok)
            return nullptr;
        if (length == 0 || length > kMaxClassNameLength) {
            Fail("bad class name length");
            return nullptr;
        }
        className = ReadBytes(length);
        if (!m_ok)
            return nullptr;
        uint16_t knownSchema = 0;
        if (!ClassRegistry::Find(className, &knownSchema)) {
            Fail("unknown class");
            return nullptr;
        }
        if (knownSchema != schema) {
            Fail("wrong schema");
            return nullptr;
        }
        if (m_loaded.size() > kMaxIndex) {
            Fail("too many objects");
            return nullptr;
        }
        // The class takes its index before the object does, as in writeClassTag.
        m_loaded.push_back(LoadedEntry{className, nullptr});
    } else {
        if (tag == 0 || tag >= m_loaded.size() || m_loaded[tag].className.isEmpty()) {
            Fail("reference to an unknown class");
            return nullptr;
        }
        className = m_loaded[tag].className;
    }

    // Checked before anything is created; the unchecked cast in Read() relies on it.
    if (className != expectedClass) {
        Fail("object of an unexpected class");
        return nullptr;
    }
    uint16_t schema = 0;
    // Find succeeds here, because a name enters m_loaded only after it was found in the registry.
    const ClassRegistry::Factory *factory = ClassRegistry::Find(className, &schema);
    std::shared_ptr<CObject> object = (*factory)();
    const size_t index = m_loaded.size();
    // Entered before Serialize so that nested objects get the indexes the writer gave them.
    // Serialize may grow the vector, hence the slot is reached by index afterwards, not by
    // reference.
    m_loaded.push_back(LoadedEntry{{}, object});
    object->Serialize(*this);
    if (!m_ok) {
        m_loaded[index].object.reset();
        return nullptr;
    }
    ++m_objectsRead;
    return object;
}

} // namespace platform
