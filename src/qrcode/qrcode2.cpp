#include "qrcode/qrcode2.h"

#include "qrcode/qrcodebitbuffer.h"
#include "qrcode/qrcodedata.h"
#include "qrcode/qrcodemath.h"
#include "qrcode/qrcodersblock.h"
#include "qrcode/qrcodeutil.h"
#include "platform/ui.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kPadCodewords[2] = {0xEC, 0x11}; // alternate fillers after the data
constexpr int kMaskCount = 8;
constexpr int kMaxMatrixVersion = 40; // the last version the alignment table covers

// 0x00BBGGRR -> opaque QColor
QColor colorFromRef(uint32_t ref)
{
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}

// Side of the square as an image of its own, count * moduleSize + 2 * margin; 0 when empty or
// too large to allocate.
int SquareSize(int count, int moduleSize, int margin)
{
    const long long size = 1LL * count * moduleSize + 2LL * margin;
    return size > 0 && size <= (1 << 20) ? int(size) : 0;
}

} // namespace

qrcode2::qrcode2() = default;
qrcode2::~qrcode2() = default;

QString qrcode2::TooLargeMessage()
{
    return QStringLiteral("数据太大了");
}

std::unique_ptr<qrcode2> qrcode2::Create(const QByteArray &text, int level)
{
    auto symbol = std::make_unique<qrcode2>();
    const int mode = CQrcodeUtil::DetectMode(text);
    symbol->SetEcLevel(level);
    symbol->AddData(text, mode);

    const int count = symbol->GetSegment(0)->GetLength();
    bool fits = false;
    for (int version = 1; version <= 10 && !fits; ++version) {
        if (count <= CQrcodeUtil::GetCapacity(version, mode, level)) {
            symbol->SetVersion(version);
            fits = true;
        }
    }
    if (!fits) {
        // Version 1 stays; its data modules carry only the mask pattern.
        symbol->SetVersion(1);
        symbol->m_strMessage = TooLargeMessage();
    }
    symbol->Make();
    return symbol;
}

std::unique_ptr<qrcode2> qrcode2::CreateAndReport(const QByteArray &text, int level, QWidget *parent)
{
    auto symbol = Create(text, level);
    if (!symbol->GetMessage().isEmpty())
        platform::ui::PlainBox(symbol->GetMessage(), parent);
    return symbol;
}

void qrcode2::AddData(const QByteArray &text, int mode)
{
    switch (mode) {
    case QrModeNumber: m_arrSegments.push_back(std::make_unique<CQrcodeNumber>(text)); break;
    case QrModeAlphaNum: m_arrSegments.push_back(std::make_unique<CQrcodeAlphaNum>(text)); break;
    case QrMode8BitByte: m_arrSegments.push_back(std::make_unique<CQrcode8BitByte>(text)); break;
    case QrModeHanzi: m_arrSegments.push_back(std::make_unique<CQrcodeHanzi>(text)); break;
    default: break;
    }
}

const CQrcodeData *qrcode2::GetSegment(int index) const
{
    if (index < 0 || index >= int(m_arrSegments.size()))
        return nullptr;
    return m_arrSegments[size_t(index)].get();
}

void qrcode2::ClearSegments()
{
    m_arrSegments.clear();
}

bool qrcode2::IsDark(int row, int column) const
{
    return GetModule(row, column) == ModuleDark;
}

int qrcode2::GetModule(int row, int column) const
{
    if (row < 0 || column < 0 || row >= m_nModuleCount || column >= m_nModuleCount)
        return ModuleUnset;
    return m_pModules[size_t(row * m_nModuleCount + column)];
}

bool qrcode2::IsUnset(int row, int column) const
{
    return m_pModules[size_t(row * m_nModuleCount + column)] == ModuleUnset;
}

void qrcode2::SetModule(int row, int column, bool dark)
{
    m_pModules[size_t(row * m_nModuleCount + column)] = dark ? ModuleDark : ModuleLight;
}

// ---- Mask choice ----------------------------------------------------------------------------

void qrcode2::Make()
{
    m_nMask = ChooseMask();
    BuildMatrix(false, m_nMask);
}

int qrcode2::ChooseMask()
{
    std::vector<int> scores;
    for (int mask = 0; mask < kMaskCount; ++mask) {
        BuildMatrix(true, mask);
        scores.push_back(ComputePenalty());
    }
    return FirstLowest(scores);
}

int qrcode2::FirstLowest(const std::vector<int> &scores)
{
    int best = 0;
    for (int i = 1; i < int(scores.size()); ++i) {
        if (scores[size_t(i)] < scores[size_t(best)])
            best = i;
    }
    return best;
}

int qrcode2::ComputePenalty() const
{
    return ComputePenalty(m_pModules, m_nModuleCount);
}

int qrcode2::ComputePenalty(const std::vector<uint8_t> &modules, int n)
{
    if (n <= 0 || modules.size() < size_t(n) * size_t(n))
        return 0;
    auto dark = [&](int r, int c) { return modules[size_t(r * n + c)] == ModuleDark; };
    int score = 0;

    // Neighbour rule: a module with more than five like neighbours adds their count less two.
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            int same = 0;
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    const int rr = r + dr, cc = c + dc;
                    if ((dr == 0 && dc == 0) || rr < 0 || cc < 0 || rr >= n || cc >= n)
                        continue;
                    if (dark(rr, cc) == dark(r, c))
                        ++same;
                }
            }
            if (same > 5)
                score += same - 2;
        }
    }

    // Block rule: every 2 x 2 block of one colour adds 3.
    for (int r = 0; r + 1 < n; ++r) {
        for (int c = 0; c + 1 < n; ++c) {
            const int count = dark(r, c) + dark(r + 1, c) + dark(r, c + 1) + dark(r + 1, c + 1);
            if (count == 0 || count == 4)
                score += 3;
        }
    }

    // Pattern rules: dark, light, dark, dark, dark, light, dark in a row or a column adds 40.
    static constexpr bool kFinderLike[7] = {true, false, true, true, true, false, true};
    for (int line = 0; line < n; ++line) {
        for (int start = 0; start + 7 <= n; ++start) {
            bool inRow = true, inColumn = true;
            for (int k = 0; k < 7; ++k) {
                inRow = inRow && dark(line, start + k) == kFinderLike[k];
                inColumn = inColumn && dark(start + k, line) == kFinderLike[k];
            }
            score += (inRow ? 40 : 0) + (inColumn ? 40 : 0);
        }
    }

    // Balance rule: 10 for every full 5 % the dark share is away from half.
    int darkCount = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            darkCount += dark(r, c);
    score += 10 * (std::abs(100 * darkCount / n / n - 50) / 5);
    return score;
}

// ---- Data stream and error correction -------------------------------------------------------

std::optional<std::vector<uint8_t>> qrcode2::EncodeCodewords(int version, int level, const SegmentList &segments)
{
    std::vector<CQrcodeRSBlock> blocks;
    CQrcodeRSBlock::GetBlocks(version, level, blocks);
    int dataCount = 0;
    for (const CQrcodeRSBlock &block : blocks)
        dataCount += block.GetDataCount();
    const int capacityBits = dataCount * 8;

    CQrcodeBitBuffer buffer;
    for (const auto &segment : segments) {
        buffer.Put(segment->GetMode(), 4);
        buffer.Put(segment->GetLength(), segment->GetCountBits(version));
        segment->Write(buffer);
        if (buffer.GetLengthInBits() > capacityBits)
            return std::nullopt;
    }
    if (buffer.GetLengthInBits() > capacityBits)
        return std::nullopt;

    if (buffer.GetLengthInBits() + 4 <= capacityBits)
        buffer.Put(0, 4); // terminator
    while (buffer.GetLengthInBits() % 8 != 0)
        buffer.PutBit(false);
    for (int pad = 0; buffer.GetLengthInBits() < capacityBits; pad ^= 1)
        buffer.Put(kPadCodewords[pad], 8);

    return AddErrorCorrection(buffer, blocks);
}

std::vector<uint8_t> qrcode2::AddErrorCorrection(const CQrcodeBitBuffer &data, const std::vector<CQrcodeRSBlock> &blocks)
{
    std::vector<std::vector<uint8_t>> dataRows, ecRows;
    int offset = 0, maxData = 0, maxEc = 0, total = 0;
    for (const CQrcodeRSBlock &block : blocks) {
        const int dc = block.GetDataCount();
        const int ec = block.GetTotalCount() - dc;
        maxData = std::max(maxData, dc);
        maxEc = std::max(maxEc, ec);
        total += block.GetTotalCount();

        std::vector<int> row(static_cast<size_t>(dc));
        std::vector<uint8_t> dataRow(static_cast<size_t>(dc));
        for (int i = 0; i < dc; ++i) {
            row[size_t(i)] = data.GetByte(offset + i);
            dataRow[size_t(i)] = uint8_t(row[size_t(i)]);
        }
        offset += dc;

        // The error-correction codewords are the remainder of data * x^ec by the generator,
        // right-aligned (leading zero coefficients of the remainder are dropped by normalising).
        const CQrcodePolynomial generator = CQrcodeUtil::GetGeneratorPolynomial(ec);
        const int ecLength = generator.GetLength() - 1;
        const CQrcodePolynomial remainder = CQrcodePolynomial(row, ecLength).Mod(generator);
        std::vector<uint8_t> ecRow(size_t(std::max(ecLength, 0)), 0);
        for (int i = 0; i < ecLength; ++i) {
            const int index = i + remainder.GetLength() - ecLength;
            ecRow[size_t(i)] = index >= 0 ? uint8_t(remainder.Get(index)) : 0;
        }
        dataRows.push_back(std::move(dataRow));
        ecRows.push_back(std::move(ecRow));
    }

    std::vector<uint8_t> result;
    result.reserve(size_t(total));
    for (int i = 0; i < maxData; ++i)
        for (const auto &row : dataRows)
            if (i < int(row.size()))
                result.push_back(row[size_t(i)]);
    for (int i = 0; i < maxEc; ++i)
        for (const auto &row : ecRows)
            if (i < int(row.size()))
                result.push_back(row[size_t(i)]);
    result.resize(size_t(total), 0);
    return result;
}

// ---- Module matrix --------------------------------------------------------------------------

void qrcode2::BuildMatrix(bool test, int mask)
{
    // Versions beyond those with an alignment table have no layout: the matrix stays empty.
    if (m_nVersion < 1 || m_nVersion > kMaxMatrixVersion) {
        m_nModuleCount = 0;
        m_pModules.clear();
        return;
    }
    m_nModuleCount = m_nVersion * 4 + 17;
    m_pModules.assign(size_t(m_nModuleCount) * size_t(m_nModuleCount), ModuleUnset);

    const int n = m_nModuleCount;
    SetupFinderPattern(0, 0);
    SetupFinderPattern(n - 7, 0);
    SetupFinderPattern(0, n - 7);
    SetupAlignmentPatterns();
    SetupTimingPatterns();
    SetupFormatBits(test, mask);
    if (m_nVersion >= 7)
        SetupVersionBits(test);

    const std::optional<std::vector<uint8_t>> codewords = EncodeCodewords(m_nVersion, m_nEcLevel, m_arrSegments);
    PlaceDataBits(codewords ? *codewords : std::vector<uint8_t>{}, mask);
}

void qrcode2::SetupFinderPattern(int row, int column)
{
    // The 7 x 7 finder with its one-module light separator around it.
    for (int r = -1; r <= 7; ++r) {
        for (int c = -1; c <= 7; ++c) {
            const int rr = row + r, cc = column + c;
            if (rr < 0 || cc < 0 || rr >= m_nModuleCount || cc >= m_nModuleCount)
                continue;
            const bool ring = (r >= 0 && r <= 6 && (c == 0 || c == 6)) || (c >= 0 && c <= 6 && (r == 0 || r == 6));
            const bool core = r >= 2 && r <= 4 && c >= 2 && c <= 4;
            SetModule(rr, cc, ring || core);
        }
    }
}

void qrcode2::SetupAlignmentPatterns()
{
    std::vector<int> positions;
    CQrcodeUtil::GetAlignmentPositions(m_nVersion, positions);
    for (int row : positions) {
        for (int column : positions) {
            // Centres inside a finder pattern are already set and are skipped.
            if (!IsUnset(row, column))
                continue;
            for (int r = -2; r <= 2; ++r)
                for (int c = -2; c <= 2; ++c)
                    SetModule(row + r, column + c, r == -2 || r == 2 || c == -2 || c == 2 || (r == 0 && c == 0));
        }
    }
}

void qrcode2::SetupTimingPatterns()
{
    for (int i = 8; i < m_nModuleCount - 8; ++i) {
        if (IsUnset(i, 6))
            SetModule(i, 6, i % 2 == 0);
        if (IsUnset(6, i))
            SetModule(6, i, i % 2 == 0);
    }
}

void qrcode2::SetupFormatBits(bool test, int mask)
{
    const int n = m_nModuleCount;
    const int bits = CQrcodeUtil::GetFormatBits(m_nEcLevel * 8 + mask);
    for (int i = 0; i < 15; ++i) {
        const bool dark = !test && ((bits >> i) & 1) != 0;
        // Copy along column 8: top rows, then the bottom rows.
        const int row = i < 6 ? i : i < 8 ? i + 1 : n - 15 + i;
        SetModule(row, 8, dark);
        // Copy along row 8: right columns, then the left columns around the timing column.
        const int column = i < 8 ? n - 1 - i : i == 8 ? 7 : 14 - i;
        SetModule(8, column, dark);
    }
    SetModule(n - 8, 8, !test); // the dark module beside the lower-left finder
}

void qrcode2::SetupVersionBits(bool test)
{
    const int n = m_nModuleCount;
    const int bits = CQrcodeUtil::GetVersionBits(m_nVersion);
    for (int i = 0; i < 18; ++i) {
        const bool dark = !test && ((bits >> i) & 1) != 0;
        SetModule(i / 3, i % 3 + n - 11, dark); // left of the upper-right finder
        SetModule(i % 3 + n - 11, i / 3, dark); // above the lower-left finder
    }
}

void qrcode2::PlaceDataBits(const std::vector<uint8_t> &codewords, int mask)
{
    // Two-module columns from the right, zigzagging up and down, skipping the timing column.
    const int n = m_nModuleCount;
    int direction = -1;
    int row = n - 1;
    int bitIndex = 7;
    size_t byteIndex = 0;
    for (int column = n - 1; column > 0; column -= 2) {
        if (column == 6)
            column = 5;
        for (;;) {
            for (int c = 0; c < 2; ++c) {
                if (!IsUnset(row, column - c))
                    continue;
                bool dark = byteIndex < codewords.size() && ((codewords[byteIndex] >> bitIndex) & 1) != 0;
                if (CQrcodeUtil::GetMaskBit(mask, row, column - c))
                    dark = !dark;
                SetModule(row, column - c, dark);
                if (--bitIndex < 0) {
                    ++byteIndex;
                    bitIndex = 7;
                }
            }
            row += direction;
            if (row < 0 || row >= n) {
                row -= direction;
                direction = -direction;
                break;
            }
        }
    }
}

// ---- Drawing --------------------------------------------------------------------------------

namespace {

// A half-open pixel rectangle in 64 bits: a symbol may be far larger than any device, and its
// corners then lie beyond the range of int.
struct PixelBox
{
    long long x1, y1, x2, y2;

    bool empty() const { return x1 >= x2 || y1 >= y2; }
    PixelBox operator&(const PixelBox &o) const
    {
        return PixelBox{std::max(x1, o.x1), std::max(y1, o.y1), std::min(x2, o.x2), std::min(y2, o.y2)};
    }
    QRect toRect() const { return QRect(int(x1), int(y1), int(x2 - x1), int(y2 - y1)); }
};

// The painter's device in its logical coordinates, one pixel wider on each side for rounding.
PixelBox DeviceBox(const QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    if (!device)
        return PixelBox{0, 0, 0, 0};
    const QRect area = painter.worldTransform()
                           .inverted()
                           .mapRect(QRectF(0, 0, device->width(), device->height()))
                           .toAlignedRect()
                           .adjusted(-1, -1, 1, 1);
    return PixelBox{area.left(), area.top(), 1LL + area.right(), 1LL + area.bottom()};
}

} // namespace

void qrcode2::Draw(QPainter &painter, int moduleSize, int margin, int x, int y, uint32_t dark, uint32_t light) const
{
    const long long size = 1LL * m_nModuleCount * moduleSize + 2LL * margin;
    if (size <= 0)
        return;
    // Only what lies on the device is painted; a square larger than the device shows the modules
    // under it, and a negative margin crops the modules to the square.
    const PixelBox square{x, y, 1LL * x + size, 1LL * y + size};
    const PixelBox visible = square & DeviceBox(painter);
    if (visible.empty())
        return;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(visible.toRect(), colorFromRef(light));
    if (moduleSize > 0) {
        const QColor darkColor = colorFromRef(dark);
        const long long left = 1LL * x + margin, top = 1LL * y + margin;
        for (int r = 0; r < m_nModuleCount; ++r) {
            // One rectangle per run of dark modules in the row.
            for (int c = 0; c < m_nModuleCount;) {
                if (!IsDark(r, c)) {
                    ++c;
                    continue;
                }
                int end = c;
                while (end < m_nModuleCount && IsDark(r, end))
                    ++end;
                const PixelBox run = PixelBox{left + 1LL * c * moduleSize, top + 1LL * r * moduleSize,
                                              left + 1LL * end * moduleSize, top + 1LL * (r + 1) * moduleSize} &
                                     visible;
                if (!run.empty())
                    painter.fillRect(run.toRect(), darkColor);
                c = end;
            }
        }
    }
    painter.restore();
}

QImage qrcode2::ToImage(int moduleSize, int margin, uint32_t dark, uint32_t light) const
{
    const int size = SquareSize(m_nModuleCount, moduleSize, margin);
    if (size <= 0)
        return QImage();
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colorFromRef(light));
    QPainter painter(&image);
    Draw(painter, moduleSize, margin, 0, 0, dark, light);
    painter.end();
    return image;
}
