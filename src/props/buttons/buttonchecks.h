#pragma once
// What "确定" checks in the property dialogs of buttons, pictures and gauges, apart from any
// widget. Each check takes the texts typed into the fields, stores every value it reads into
// the members right after reading it (a value stays even when its own test fails, as the
// dialogs keep it) and returns the first failure: the message, the field, and whether the
// focus moves to it.

#include "props/buttons/buttonvalues.h"
#include "props/text/propertycheck.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace props::buttons
{

struct CheckFailure {
    QString message;
    int field = -1;
    bool focus = true; // false: the focus stays where it was
};
using CheckResult = std::optional<CheckFailure>;

// The failure as the property dialog shows it: the field index, or no focus.
inline props::sheet::Failure sheetFailure(const CheckFailure &f)
{
    return {f.message, f.focus ? f.field : props::sheet::kNoFocus};
}

// Hexadecimal text of an address as the dialogs show it ("%04x"; upper case when asked).
inline QString hex4(unsigned value, bool upper = false)
{
    const QString text = QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0'));
    return upper ? text.toUpper() : text;
}

// Numbers are read with the property dialogs' conversions (props::sheet::atoiText for
// decimal text, props::sheet::strtoulHex for hexadecimal text).

// The name page: not empty, at most 20 GBK bytes; a good text becomes the name.
CheckResult checkName(const QString &text, QString *name, int field);

// Number of state pictures a button needs: none when invisible, else two with the press
// effect and one without.
unsigned buttonStateCount(int style, bool press);
// Bit button: the popup function without press effect needs one picture, else as above.
unsigned bitButtonStateCount(int style, int function, bool press);
// True when the first n rows exist and each has a picture name.
bool picturesComplete(const QStringList &rows, unsigned n);

// Bit button ----------------------------------------------------------------------------
enum WeiAnniuField { WeiName, WeiX, WeiY, WeiWidth, WeiHeight, WeiPopupPage, WeiAddress, WeiStates };
struct WeiAnniuTexts {
    QString name, x, y, width, height, popupPage, address;
};
CheckResult checkWeiAnniu(const WeiAnniuTexts &t, const QStringList &pictures, QString *name,
                          WeiAnniuWaixingValues *v);

// Word button ---------------------------------------------------------------------------
enum ZiAnniuField {
    ZiName,
    ZiX,
    ZiY,
    ZiWidth,
    ZiHeight,
    ZiAddress,
    ZiStep,
    ZiMin,
    ZiMax,
    ZiPopupPage,
    ZiPressValue,
    ZiReleaseValue,
    ZiStates
};
struct ZiAnniuTexts {
    QString name, x, y, width, height, address, step, min, max, popupPage, pressValue, releaseValue;
};
// Lowest and highest value of a data type.
int32_t dataTypeLow(int dataType);
int32_t dataTypeHigh(int dataType);
// The four range labels of a data type: Min, Max, press value, release value.
std::array<QString, 4> dataTypeLabels(int dataType);
CheckResult checkZiAnniu(const ZiAnniuTexts &t, const QStringList &pictures, QString *name,
                         ZiAnniuYibanGongnengValues *look, ZiAnniuYibanFanweiValues *fn);

// Function button -----------------------------------------------------------------------
enum GongnengField {
    GnName,
    GnX,
    GnY,
    GnWidth,
    GnHeight,
    GnStates,
    GnOpenPage,
    GnOpenWordAddress,
    GnStart,
    GnEnd,
    GnByteAddress,
    GnByteValue,
    GnSwitchPage,
    GnSwitchWordAddress
};
struct CompletionTexts {
    QString byteAddress, byteValue, page, wordAddress;
};
struct GongnengAnniuTexts {
    QString name, x, y, width, height;
    QString openPage, openWordAddress; // open-page parameters
    QString start, end;                // send-back range
    CompletionTexts sendBack, save;    // completion fields of the two pages
};
// Register limits the checks use: vb bytes of variable registers, sc string registers.
struct RegisterLimits {
    unsigned varRegBytes = 0;
    unsigned stringRegCount = 0;
};
CheckResult checkGongnengAnniu(const GongnengAnniuTexts &t, const QStringList &pictures,
                               const RegisterLimits &limits, int function, QString *name,
                               GongnengAnniuYibanValues *general, GongnengAnniuGongnengHuamianValues *open,
                               GongnengAnniuGongnengHuichuanValues *sendBack,
                               GongnengAnniuGongnengBaocunValues *save);

// Key -----------------------------------------------------------------------------------
enum AnjianField { KeyName, KeyX, KeyY, KeyWidth, KeyHeight, KeyValue, KeyPage, KeyStates };
struct AnjianAnniuTexts {
    QString name, x, y, width, height, keyValue, page;
};
CheckResult checkAnjianAnniu(const AnjianAnniuTexts &t, const QStringList &pictures, QString *name,
                             AnjianAnniuYibanGongnengValues *v);

// Picture switch ------------------------------------------------------------------------
enum TupianQiehuanField {
    TqName,
    TqX,
    TqY,
    TqWidth,
    TqHeight,
    TqStateCount,
    TqStates,
    TqTime,
    TqPlayCount,
    TqCtrlAddress,
    TqStartValue,
    TqStopValue,
    TqStartState,
    TqStopState,
    TqAddress,
    TqLower,
    TqUpper
};
struct TupianQiehuanTexts {
    QString name, x, y, width, height;
    QString readStateCount, address, lower, upper; // read-value page
    QString timedStateCount, time, playCount, ctrlAddress, startValue, stopValue, startState,
        stopState; // timed
};
CheckResult checkTupianQiehuan(const TupianQiehuanTexts &t, const QStringList &pictures, unsigned capacity,
                               QString *name, TupianQiehuanYibanValues *general,
                               TupianQiehuanJicunqiValues *read, TupianQihuanZidongValues *timed);

// Pointer -------------------------------------------------------------------------------
enum ZhizhenField {
    ZzName,
    ZzX,
    ZzY,
    ZzWidth,
    ZzHeight,
    ZzCentreX,
    ZzCentreY,
    ZzStartValue,
    ZzStartAngle,
    ZzAngleStep,
    ZzEndValue,
    ZzEndAngle,
    ZzAddress,
    ZzPicture
};
struct ZhizhenTexts {
    QString name, x, y, width, height, centreX, centreY, startValue, startAngle, angleStep, endValue,
        endAngle, address;
};
CheckResult checkZhizhen(const ZhizhenTexts &t, const QStringList &pictures, QString *name,
                         ZhizhenYibanWaixingValues *general, ZhizhenJicunqiValues *reg);

// Progress bar --------------------------------------------------------------------------
enum ZhuzhuangField {
    BarName,
    BarX,
    BarY,
    BarWidth,
    BarHeight,
    BarAddress,
    BarLower,
    BarUpper,
    BarOffset,
    BarPictures
};
struct ZhuzhuangTuTexts {
    QString name, x, y, width, height, address, lower, upper, offset;
};
CheckResult checkZhuzhuangTu(const ZhuzhuangTuTexts &t, const QStringList &pictures, QString *name,
                             ZhuzhuangTuYibanGongnengValues *fn, ZhuzhuangtuYibanWaixingValues *look);

// Waveform ------------------------------------------------------------------------------
enum WaveField { WaveInterval, WaveName, WaveX, WaveY, WaveWidth, WaveHeight, WaveXSpacing, WaveYSpacing };
// Leaving a channel tab: saves the shown channel into its block. A closed channel keeps its
// interval, width and colour; an open one needs an interval of 1..255.
CheckResult saveWaveChannel(const QString &intervalText, const WaveTongdaoValues &shown,
                            WaveChannelSettings *block);
struct WaveTexts {
    QString name, x, y, width, height, xSpacing, ySpacing;
};
// The checks after the shown channel was saved.
CheckResult checkWave(const WaveTexts &t, QString *name, WaveYibanValues *v);

// QR code -------------------------------------------------------------------------------
enum QRCodeField { QrName, QrX, QrY, QrSide, QrAddress, QrCount };
struct QRCodeTexts {
    QString name, x, y, side, address, count;
};
CheckResult checkQRCode(const QRCodeTexts &t, unsigned stringRegCount, QString *name,
                        QRCodeWaixingValues *look, QRCodeJicunqiValues *reg);

} // namespace props::buttons
