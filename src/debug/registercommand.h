#pragma once
// The register-command frame the debugging dialogs exchange with a terminal:
//   0x1B, station, LEN, function code, address (0, 1, 2 or 4 bytes by function), count or data,
//   CRC-16/MODBUS of everything before it, low byte first.
// LEN counts the bytes from the function code up to the last byte before the CRC, so a frame is
// LEN + 5 bytes long; no frame is longer than 256 bytes. Also here: the number readers of the
// dialogs' fields, the hex data reader, the reply cutter and the online console's frame builder.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace debug {

enum RegisterFunctionCode : uint8_t {
    FnWriteSystem = 0x1A,
    FnReadSystem = 0x1B,
    FnWriteVariable = 0x1C,
    FnReadVariable = 0x1D,
    FnWriteString = 0x1E,
    FnReadString = 0x1F,
    FnWaveStart = 0x62,
    FnWaveContinue = 0x63,
    FnStoreUserData = 0x64,
    FnReadUserData = 0x65,
    FnEraseFlash = 0x66,
};

constexpr uint8_t kFrameStart = 0x1B;
constexpr int kMaxFrameBytes = 256;
constexpr int kMaxLen = 255;

// Line speeds of the debugging dialogs' baud list, by index.
inline constexpr int DebugBaudTable[] = {1228800, 115200, 57600, 38400, 19200, 9600, 4800, 2400};
constexpr int kDebugBauds = 8;
// At this baud index a frame is handed to the port one byte per write.
constexpr int kByteWiseBaudIndex = 7;
int debugBaudRate(int index); // index out of range: the first entry
QStringList debugBaudNames();

// Reads an unsigned hexadecimal number: leading blanks and a "0x" prefix allowed, reading stops
// at the first character that is not a hex digit, no digits give 0, too large saturates.
uint32_t readHex(const QString &text);
// Reads a signed decimal integer: leading blanks and a sign allowed, no digits give 0,
// saturates at the 32-bit bounds.
int32_t readDecimal(const QString &text);
// Reads a decimal floating-point number the way the C library reads one in its plain "C"
// locale, whatever the user's locale: leading blanks, a sign, digits with a '.' point and an
// exponent; reading stops at the first character that does not belong; no number gives 0.
double readFloat(const QString &text);

// Hex data bytes typed as text: before each byte every character that is not a hex digit is
// skipped; a byte is two adjacent hex digits. A lone digit (at the end, or followed by a
// character that is not a hex digit) is dropped. Parsing stops after maxBytes bytes, and
// *overflow (when given) tells that more were there.
QByteArray readHexData(const QString &text, int maxBytes = -1, bool *overflow = nullptr);

// Builds one frame: head, body, then finish() writes LEN and appends the CRC.
class RegisterCommandFrame
{
public:
    explicit RegisterCommandFrame(uint8_t station = 0);
    void add8(uint8_t value) { m_bytes.append(char(value)); }
    void add16(uint32_t value);
    void add32(uint32_t value);
    void add(const QByteArray &bytes) { m_bytes.append(bytes); }
    // Bytes so far (head included, no CRC yet).
    int size() const { return int(m_bytes.size()); }
    // LEN := size − 3 (kept in one byte), then the CRC; returns the whole frame.
    QByteArray finish();
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Frame from a head and body in one go (body = function code onward).
QByteArray buildFrame(uint8_t station, const QByteArray &body);

// The reply cutter: received bytes are appended; every complete frame (LEN + 5 bytes, LEN being
// the third byte) is cut from the front. Nothing but LEN is examined. The buffer holds at most
// capacity bytes: a batch that would overflow it empties the buffer first (a stream that has
// lost its alignment starts again there), and of a batch longer than the buffer only the first
// capacity bytes are kept.
class FrameCutter
{
public:
    explicit FrameCutter(int capacity) : m_capacity(capacity) {}
    QList<QByteArray> append(const QByteArray &batch);
    void clear() { m_buffer.clear(); }
    int count() const { return int(m_buffer.size()); }
    int capacity() const { return m_capacity; }

private:
    int m_capacity;
    QByteArray m_buffer;
};

// The online console's twelve functions.
QStringList onlineFunctionNames();
constexpr int kOnlineFunctions = 12;

struct OnlineFunctionForm {
    QString addressLabel;
    QString countLabel;
    int countMin = 1;
    int countMax = 248;
};
OnlineFunctionForm onlineFunctionForm(int index);

// The fields of one online send, as typed.
struct OnlineFields {
    int function = 0;
    QString station;
    QString address;
    QString count;
    QString data;
};

struct OnlineResult {
    enum Status { Ok, LenExceeded, TooLong } status = Ok;
    QByteArray frame;
    QString message() const; // the message of a failure
};
OnlineResult buildOnlineFrame(const OnlineFields &fields);

} // namespace debug
