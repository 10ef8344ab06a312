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

namespace {

constexpr int kFinderLikeRun = 0x5D; // dark, light, dark, dark, dark, light, dark as seven bits

// The penalty of an n x n matrix of dark flags (1 dark, 0 light), row-major.
int DarkPenalty(const uint8_t *dark, int n)
{
    int score = 0;
    int darkCount = 0;
    std::vector<uint8_t> columnRuns(size_t(n), 0); // the last seven modules of each column
    for (int r = 0; r < n; ++r) {
        const uint8_t *row = dark + size_t(r) * size_t(n);
        const uint8_t *below = r + 1 < n ? row + n : nullptr;
        unsigned rowRun = 0;
        for (int c = 0; c < n; ++c) {
            const unsigned d = row[c];
            darkCount += int(d);
            // Pattern rules: the finder-like run of seven in a row or a column adds 40.
            rowRun = ((rowRun << 1) | d) & 0x7F;
            if (c >= 6 && rowRun == kFinderLikeRun)
                score += 40;
            const unsigned columnRun = ((unsigned(columnRuns[size_t(c)]) << 1) | d) & 0x7F;
            columnRuns[size_t(c)] = uint8_t(columnRun);
            if (r >= 6 && columnRun == kFinderLikeRun)
                score += 40;
        }
        if (!below)
            continue;
        // Block rule: every 2 x 2 block of one colour adds 3.
        for (int c = 0; c + 1 < n; ++c) {
            const int count = row[c] + row[c + 1] + below[c] + below[c + 1];
            if (count == 0 || count == 4)
                score += 3;
        }
        // Neighbour rule: a module with more than five like neighbours adds their count less two.
        // Modules on the edge have five neighbours at most, so only inner rows and columns count.
        if (r == 0)
            continue;
        const uint8_t *above = row - n;
        int left = above[0] + row[0] + below[0];
        int middle = n > 1 ? above[1] + row[1] + below[1] : 0;
        for (int c = 1; c + 1 < n; ++c) {
            const int right = above[c + 1] + row[c + 1] + below[c + 1];
            const int box = left + middle + right; // the module and its eight neighbours
            const int same = row[c] ? box - 1 : 8 - box;
            if (same > 5)
                score += same - 2;
            left = middle;
            middle = right;
        }
    }
    // Balance rule: 10 for every full 5 % the dark share is away from half.
    score += 10 * (std::abs(100 * darkCount / n / n - 50) / 5);
    return score;
}

// Writes the data bits into their modules of a dark-flag matrix, inverted where the mask says.
template <int Mask>
void PlaceMasked(uint8_t *dark, int n, const std::vector<qrcode2::DataModule> &modules)
{
    for (const qrcode2::DataModule &m : modules)
        dark[size_t(m.row) * size_t(n) + m.column] = uint8_t(m.bit ^ uint8_t(CQrcodeUtil::GetMaskBit(Mask, m.row, m.column)));
}

void PlaceMasked(uint8_t *dark, int n, const std::vector<qrcode2::DataModule> &modules, int mask)
{
    switch (mask) {
    case 0: PlaceMasked<0>(dark, n, modules); break;
    case 1: PlaceMasked<1>(dark, n, modules); break;
    case 2: PlaceMasked<2>(dark, n, modules); break;
    case 3: PlaceMasked<3>(dark, n, modules); break;
    case 4: PlaceMasked<4>(dark, n, modules); break;
    case 5: PlaceMasked<5>(dark, n, modules); break;
    case 6: PlaceMasked<6>(dark, n, modules); break;
    case 7: PlaceMasked<7>(dark, n, modules); break;
    default: PlaceMasked<-1>(dark, n, modules); break;
    }
}

} // namespace

void qrcode2::Make()
{
    // Everything but the mask is built once: the function patterns in their test form and the
    // data bits in placement order. Each mask then only rewrites the data modules of a copy.
    if (!BuildFunctionPatterns(true, 0)) {
        m_nMask = 0;
        return;
    }
    const int n = m_nModuleCount;
    const std::vector<DataModule> data = DataModules();

    std::vector<uint8_t> base(m_pModules.size());
    for (size_t i = 0; i < base.size(); ++i)
        base[i] = m_pModules[i] == ModuleDark;
    std::vector<uint8_t> candidate, best;
    int bestScore = 0;
    for (int mask = 0; mask < kMaskCount; ++mask) {
        candidate = base;
        PlaceMasked(candidate.data(), n, data, mask);
        const int score = DarkPenalty(candidate.data(), n);
        if (mask == 0 || score < bestScore) { // the first lowest wins
            bestScore = score;
            m_nMask = mask;
            best.swap(candidate);
        }
    }

    // The final matrix is the chosen test build with its format and version modules written.
    for (size_t i = 0; i < best.size(); ++i)
        m_pModules[i] = best[i] ? ModuleDark : ModuleLight;
    SetupFormatBits(false, m_nMask);
    if (m_nVersion >= 7)
        SetupVersionBits(false);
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
    std::vector<uint8_t> dark(size_t(n) * size_t(n));
    for (size_t i = 0; i < dark.size(); ++i)
        dark[i] = modules[i] == ModuleDark;
    return DarkPenalty(dark.data(), n);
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
    // Each block's data codewords and, behind them all, its error-correction codewords: the
    // remainder of data * x^ec by the generator of degree ec, right-aligned.
    int total = 0, dataTotal = 0, maxData = 0, maxEc = 0;
    for (const CQrcodeRSBlock &block : blocks) {
        const int dc = std::max(block.GetDataCount(), 0);
        const int ec = std::max(block.GetTotalCount() - block.GetDataCount(), 0);
        total += std::max(block.GetTotalCount(), 0);
        dataTotal += dc;
        maxData = std::max(maxData, dc);
        maxEc = std::max(maxEc, ec);
    }
    std::vector<uint8_t> dataBytes(static_cast<size_t>(dataTotal));
    for (int i = 0; i < dataTotal; ++i)
        dataBytes[size_t(i)] = uint8_t(data.GetByte(i));

    std::vector<uint8_t> ecBytes;
    std::vector<int> ecStart;
    ecStart.reserve(blocks.size());
    int offset = 0;
    for (const CQrcodeRSBlock &block : blocks) {
        const int dc = std::max(block.GetDataCount(), 0);
        const int ec = std::max(block.GetTotalCount() - block.GetDataCount(), 0);
        ecStart.push_back(int(ecBytes.size()));
        ecBytes.resize(ecBytes.size() + size_t(ec), 0);
        const std::vector<uint8_t> &cached = CQrcodeUtil::CachedGenerator(ec);
        const std::vector<uint8_t> generator = cached.empty() ? CQrcodeUtil::GeneratorCoefficients(ec) : std::vector<uint8_t>();
        CQrcodeMath::Remainder(dataBytes.data() + offset, dc, cached.empty() ? generator.data() : cached.data(), ec,
                               ecBytes.data() + ecStart.back());
        offset += dc;
    }

    // Interleaved: codeword i of every block that has one, data first, then error correction.
    std::vector<uint8_t> result;
    result.reserve(size_t(total));
    for (int i = 0; i < maxData; ++i) {
        int start = 0;
        for (const CQrcodeRSBlock &block : blocks) {
            const int dc = std::max(block.GetDataCount(), 0);
            if (i < dc)
                result.push_back(dataBytes[size_t(start + i)]);
            start += dc;
        }
    }
    for (int i = 0; i < maxEc; ++i) {
        for (size_t b = 0; b < blocks.size(); ++b) {
            const int ec = std::max(blocks[b].GetTotalCount() - blocks[b].GetDataCount(), 0);
            if (i < ec)
                result.push_back(ecBytes[size_t(ecStart[b] + i)]);
        }
    }
    result.resize(size_t(total), 0);
    return result;
}

// ---- Module matrix --------------------------------------------------------------------------

void qrcode2::BuildMatrix(bool test, int mask)
{
    if (!BuildFunctionPatterns(test, mask))
        return;
    const std::vector<DataModule> data = DataModules();
    for (const DataModule &m : data)
        SetModule(m.row, m.column, (m.bit != 0) != CQrcodeUtil::GetMaskBit(mask, m.row, m.column));
}

bool qrcode2::BuildFunctionPatterns(bool test, int mask)
{
    // Versions beyond those with an alignment table have no layout: the matrix stays empty.
    if (m_nVersion < 1 || m_nVersion > kMaxMatrixVersion) {
        m_nModuleCount = 0;
        m_pModules.clear();
        return false;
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
    return true;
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

std::vector<qrcode2::DataModule> qrcode2::DataModules() const
{
    // Two-module columns from the right, zigzagging up and down, skipping the timing column; the
    // codewords' bits, most significant first, go into the modules no pattern holds, and light
    // modules follow once the codewords run out.
    const std::optional<std::vector<uint8_t>> encoded = EncodeCodewords(m_nVersion, m_nEcLevel, m_arrSegments);
    const std::vector<uint8_t> codewords = encoded ? *encoded : std::vector<uint8_t>();
    const int n = m_nModuleCount;
    std::vector<DataModule> modules;
    modules.reserve(size_t(n) * size_t(n));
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
                const bool dark = byteIndex < codewords.size() && ((codewords[byteIndex] >> bitIndex) & 1) != 0;
                modules.push_back(DataModule{uint8_t(row), uint8_t(column - c), uint8_t(dark)});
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
    return modules;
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
