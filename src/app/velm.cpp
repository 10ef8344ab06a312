#include "app/velm.h"

#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "compiler/devicecolor.h"

#include <QStringList>

namespace {

std::unique_ptr<CVELMApp> &instanceSlot()
{
    static std::unique_ptr<CVELMApp> app;
    return app;
}

struct Resolution {
    unsigned width;
    unsigned height;
};

// Landscape screen sizes by resolution index (index 15 is taller than wide already).
constexpr Resolution kResolutions[] = {
    {320, 240},   {480, 272},  {640, 480},   {800, 480},  {800, 600},  {1024, 600},
    {1024, 768},  {1440, 540}, {1920, 720},  {480, 320},  {1280, 1024}, {1280, 960},
    {1366, 768},  {1920, 1080}, {1280, 800}, {1080, 1200}, {1280, 768},
};

} // namespace

CVELMApp::CVELMApp(QObject *parent) : QObject(parent) {}

CVELMApp::~CVELMApp() = default;

CVELMApp &CVELMApp::instance()
{
    auto &slot = instanceSlot();
    if (!slot) {
        slot = std::make_unique<CVELMApp>();
        slot->InitProjectDefaults();
    }
    return *slot;
}

void CVELMApp::resetInstance()
{
    instanceSlot() = std::make_unique<CVELMApp>();
    instanceSlot()->InitProjectDefaults();
}

void CVELMApp::InitProjectDefaults()
{
    m_bProjectOpen = false;
    m_strTitlePrefix = QStringLiteral("QK7700Builder V3.11 ");
    m_nHeaderSize = 2048;
    m_nPageSlots = 1024;
    m_nPictureSlots = 1440;
    m_nVarRegBytes = 8192;
    m_nStringRegLength = 64;
    m_nStringRegCount = 384;
    m_nVarRecordSize = 50;
    m_nStringRecordSize = 400;
    if (m_strProjectLocation.isEmpty())
        m_strProjectLocation = QStringLiteral("C:\\");
}

void CVELMApp::SetSeriesLimits(int series)
{
    switch (series) {
    case 0:
    case 2:
    case 4:
        m_nVarRegBytes = 8192;
        m_nStringRegLength = 64;
        m_nStringRegCount = 384;
        m_nFontSlots = 256;
        break;
    case 1:
    case 3:
        m_nVarRegBytes = 2048;
        m_nStringRegLength = 32;
        m_nStringRegCount = 320;
        m_nFontSlots = 256;
        break;
    case 5:
        m_nVarRegBytes = 8192;
        m_nStringRegLength = 255;
        m_nStringRegCount = 1024;
        m_nFontSlots = 256;
        break;
    default:
        break;
    }
    m_nVarRecordSize = 50;
    m_nStringRecordSize = 400;
}

bool CVELMApp::ResolutionSize(int index, unsigned *width, unsigned *height)
{
    if (index < 0 || index >= int(std::size(kResolutions)))
        return false;
    *width = kResolutions[index].width;
    *height = kResolutions[index].height;
    return true;
}

void CVELMApp::SetResolutionByIndex(int index, bool portrait)
{
    unsigned w = 0, h = 0;
    if (!ResolutionSize(index, &w, &h))
        return;
    m_nWidth = portrait ? h : w;
    m_nHeight = portrait ? w : h;
}

unsigned CVELMApp::PictureCapacity(int flashCode)
{
    switch (flashCode) {
    case 1:
        return 3648;
    case 2:
        return 7744;
    case 3:
        return 15776;
    case 4:
        return 648;
    default:
        return 1600;
    }
}

void CVELMApp::SetPictureCapacity(int flashCode)
{
    m_nPictureSlots = PictureCapacity(flashCode);
}

QStringList CVELMApp::ResolutionNames()
{
    QStringList names;
    for (const Resolution &r : kResolutions)
        names << QStringLiteral("%1*%2").arg(r.width).arg(r.height);
    return names;
}

void CVELMApp::AddToClipboard(const std::shared_ptr<CDrawTypeGraph> &record)
{
    m_arrClipboard.append(record);
}

unsigned CVELMApp::ColorToDevice(int mode, uint32_t colour)
{
    return compiler::ColorToDevice(mode, colour);
}

unsigned CVELMApp::Crc16Step(uint8_t data, uint8_t crcLow, uint8_t crcHigh)
{
    return compiler::Crc16Step(data, crcLow, crcHigh);
}

QString CVELMApp::PictureDir() const
{
    return m_strProjectDir + QStringLiteral("/图片文件");
}

QString CVELMApp::ConfigDir() const
{
    return m_strProjectDir + QStringLiteral("/Configuration");
}

QString CVELMApp::PageFilePath(const QString &pageName) const
{
    return m_strProjectDir + QLatin1Char('/') + pageName + QStringLiteral(".kvx");
}
