#pragma once
// The QR symbol: a text encoded as one segment into versions 1 to 10 at one of the four
// error-correction levels, its module matrix with the data mask of lowest score, and its drawing.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CQrcodeBitBuffer;
class CQrcodeData;
class CQrcodeRSBlock;
class QImage;
class QPainter;
class QWidget;

class qrcode2
{
public:
    // Module values of the matrix.
    enum Module : uint8_t { ModuleUnset = 0, ModuleDark = 1, ModuleLight = 2 };

    using SegmentList = std::vector<std::unique_ptr<CQrcodeData>>;

    qrcode2();
    ~qrcode2();
    qrcode2(const qrcode2 &) = delete;
    qrcode2 &operator=(const qrcode2 &) = delete;

    // A complete symbol for the GBK text at the level code (0 M, 1 L, 2 H, 3 Q), in the smallest
    // version that holds it. When no version up to 10 does, the symbol is version 1 without data
    // and GetMessage() returns the text the caller shows in a plain message box.
    static std::unique_ptr<qrcode2> Create(const QByteArray &text, int level);
    // Create, and when the text fit no version show its message in a plain box (OK, no icon)
    // through the UI seam, as the editor's and the preview's drawing expect.
    static std::unique_ptr<qrcode2> CreateAndReport(const QByteArray &text, int level, QWidget *parent = nullptr);
    // The message for a text that fits no version.
    static QString TooLargeMessage();

    // Modules per side, 4 * version + 17.
    int GetModuleCount() const { return m_nModuleCount; }
    int GetVersion() const { return m_nVersion; }
    int GetEcLevel() const { return m_nEcLevel; }
    // The mask the final matrix was built with (-1 before Make).
    int GetMask() const { return m_nMask; }
    // Empty, or the message to show when the text fit no version.
    QString GetMessage() const { return m_strMessage; }

    // Paints the symbol with its top-left pixel at (x, y): a square of
    // GetModuleCount() * moduleSize + 2 * margin pixels, the margin frame light, each module
    // moduleSize pixels square. Colours are 0x00BBGGRR. Pixels are set, not blended. Only the part
    // on the painter's device is painted, however large the square; a negative margin crops it.
    void Draw(QPainter &painter, int moduleSize, int margin, int x, int y, uint32_t dark, uint32_t light) const;
    // The same square as an image of its own (a null image when the square is empty).
    QImage ToImage(int moduleSize, int margin, uint32_t dark, uint32_t light) const;

    // True when the module is dark; an unset module counts as light.
    bool IsDark(int row, int column) const;
    // The module value (ModuleUnset before a build or outside the symbol).
    int GetModule(int row, int column) const;

    void SetVersion(int version) { m_nVersion = version; }
    void SetEcLevel(int level) { m_nEcLevel = level; }
    // Appends a segment of the mode (1, 2, 4 or 8) holding the text; other modes add nothing.
    void AddData(const QByteArray &text, int mode);
    const CQrcodeData *GetSegment(int index) const;
    int GetSegmentCount() const { return int(m_arrSegments.size()); }
    void ClearSegments();

    // Builds the final matrix with the mask ChooseMask returns.
    void Make();
    // The first mask (0 to 7) with the lowest penalty among the eight test builds.
    int ChooseMask();
    // The first index of the lowest score.
    static int FirstLowest(const std::vector<int> &scores);
    // The penalty of the current matrix.
    int ComputePenalty() const;
    // The penalty of an n x n matrix of module values, row-major.
    static int ComputePenalty(const std::vector<uint8_t> &modules, int n);

    // (Re)builds the matrix for the version, level, segments and mask; in test mode the format and
    // version modules and the dark module are light.
    void BuildMatrix(bool test, int mask);

    // Every codeword of the symbol, data and error correction, interleaved; nothing when the
    // segments do not fit the version at the level.
    static std::optional<std::vector<uint8_t>> EncodeCodewords(int version, int level, const SegmentList &segments);
    // Reed-Solomon codewords for each block, interleaved with the data codewords.
    static std::vector<uint8_t> AddErrorCorrection(const CQrcodeBitBuffer &data, const std::vector<CQrcodeRSBlock> &blocks);

    // A module that carries data: its place and its bit before masking.
    struct DataModule
    {
        uint8_t row, column, bit;
    };

private:
    // The matrix with the function patterns only (format and version modules as BuildMatrix sets
    // them), the data modules unset; false, the matrix empty, for versions without a layout.
    bool BuildFunctionPatterns(bool test, int mask);
    // The data modules of the current matrix in placement order, with the bits of the symbol's
    // codewords.
    std::vector<DataModule> DataModules() const;
    void SetupFinderPattern(int row, int column);
    void SetupAlignmentPatterns();
    void SetupTimingPatterns();
    void SetupFormatBits(bool test, int mask);
    void SetupVersionBits(bool test);
    void SetModule(int row, int column, bool dark);
    bool IsUnset(int row, int column) const;

    std::vector<uint8_t> m_pModules; // row * n + column; 0 unset, 1 dark, 2 light
    int m_nModuleCount = 0;
    int m_nVersion = 1;
    int m_nEcLevel = EcLevelDefault;
    int m_nMask = -1;
    SegmentList m_arrSegments;
    QString m_strMessage;

    static constexpr int EcLevelDefault = 2; // H
};
