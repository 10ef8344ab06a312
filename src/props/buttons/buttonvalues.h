#pragma once
// The value members of the button, picture and gauge property pages, with their defaults.
// Each page class derives from its values struct, so the members are the page's interface
// (the editor writes them before the dialog runs and reads them after OK) while the checks of
// OK, which live apart from the widgets, work on the same structs.

#include <cstdint>

namespace props::buttons
{

using COLORREF = uint32_t; // 0x00BBGGRR

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kRed = 0x0000FF;

// Style combo of the buttons: "不可见", "可见".
enum ButtonStyle { StyleInvisible = 0, StyleVisible = 1 };

// Bit button general page "一般".
struct WeiAnniuWaixingValues {
    unsigned m_nHeight = 50;
    unsigned m_nWidth = 100;
    unsigned m_nX = 0;
    unsigned m_nY = 0;
    int m_nSerial = 0; // "不返回串口", "返回串口"
    int m_nStyle = StyleVisible;
    unsigned m_nAddress = 0; // bit address
    int m_nFunction = 0;     // "复位", "置位", "交替", "弹出画面", "弹跳"
    unsigned m_nPopupPage = 0;
    bool m_bSameSize = true;
    bool m_bPress = false;
};
enum BitFunction { BitReset = 0, BitSet, BitToggle, BitPopup, BitBounce };

// Word button appearance page "外形".
struct ZiAnniuYibanGongnengValues {
    bool m_bPress = false;
    unsigned m_nHeight = 50;
    unsigned m_nWidth = 100;
    unsigned m_nX = 0;
    unsigned m_nY = 0;
    int m_nStyle = StyleVisible;
    int m_nDataType = 0; // "Unsigned 8", "Signed 8", "Unsigned 16", "Signed 16"
    unsigned m_nAddress = 0;
    bool m_bSameSize = true;
};
enum WordFunction { WordIncrement = 0, WordDecrement, WordPopup, WordFixed };

// Word button function page "功能".
struct ZiAnniuYibanFanweiValues {
    int m_nDataTypeCopy = 0; // given by the sheet
    int m_nOverLimit = 0;    // "停止", "循环"
    int32_t m_nMax = 127;
    int32_t m_nMin = 0;
    unsigned m_nStep = 1;
    int m_nFunction = WordIncrement;
    unsigned m_nPopupPage = 0;
    bool m_bReturnPort = false;
    int64_t m_nPressValue = 0;
    bool m_bRelease = false;
    int32_t m_nReleaseValue = 0;
};

// Function button general page "一般".
struct GongnengAnniuYibanValues {
    unsigned m_nHeight = 50;
    unsigned m_nWidth = 100;
    unsigned m_nX = 0;
    unsigned m_nY = 0;
    int m_nStyle = StyleVisible;
    bool m_bPress = false;
    bool m_bSameSize = true;
};

// `FunctionButtonCode`, the index of the function button's "功能" combo.
enum FunctionButtonCode {
    FnOpenPage = 0,
    FnSendVariables,
    FnSendStrings,
    FnSystemMenu,
    FnTouchCalibration,
    FnBacklight,
    FnPeripherals,
    FnClock,
    FnSaveAll,
    FnSaveSystem,
    FnSaveVariables,
    FnSaveStrings,
    FunctionButtonCodeCount
};

// Function button open-page parameters.
struct GongnengAnniuGongnengHuamianValues {
    bool m_bWriteWord = false;
    int m_nSerial = 0;
    unsigned m_nPage = 0;
    unsigned m_nWordAddress = 0;
};

// The completion fields of the send-back and save parameter pages (a `CompletionAction`).
struct CompletionValues {
    bool m_bWordReturn = false;
    bool m_bWriteWord = false;
    bool m_bSwitchPage = false;
    bool m_bWriteByte = false;
    bool m_bByteReturn = false;
    unsigned m_nWordAddress = 0;
    unsigned m_nPage = 0;
    unsigned m_nByteAddress = 0;
    unsigned m_nByteValue = 0;
};

// Function button send-back parameters: the register range, then the completion fields.
struct GongnengAnniuGongnengHuichuanValues : CompletionValues {
    unsigned m_nStartAddress = 0;
    unsigned m_nEndAddress = 0;
};

// Function button save parameters.
struct GongnengAnniuGongnengBaocunValues : CompletionValues {
};

// Key function page "功能".
struct AnjianAnniuYibanGongnengValues {
    bool m_bPress = false;
    bool m_bSwitch = false;
    unsigned m_nHeight = 50;
    unsigned m_nWidth = 100;
    unsigned m_nX = 0;
    unsigned m_nY = 0;
    unsigned m_nPage = 0;
    unsigned m_nKeyValue = 0;
    int m_nStyle = StyleInvisible;
    bool m_bSameSize = true;
    int m_nSerial = 0;
    bool m_bBack = false;
};

// Picture switch general page "一般".
struct TupianQiehuanYibanValues {
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int m_nMode = 0; // 0 read-value switching, 1 timed switching
    unsigned m_nHeight = 100;
    unsigned m_nWidth = 100;
    bool m_bSameSize = true;
};

// Register types of the picture switch: "位寄存器", "字节寄存器(S8)", "字寄存器(S16)".
enum SwitchRegisterType { SwitchBit = 0, SwitchByte, SwitchWord };

// Picture switch read-value page "读值切换".
struct TupianQiehuanJicunqiValues {
    int m_nModeCopy = 0;
    unsigned m_nCapacityCopy = 0;
    unsigned m_nStateCount = 20;
    int m_nRegType = SwitchByte;
    unsigned m_nAddress = 0;
    int32_t m_nUpper = 127;
    int32_t m_nLower = 0;
};

// Picture switch timed page "定时切换".
struct TupianQihuanZidongValues {
    int m_nModeCopy = 0;
    unsigned m_nCapacityCopy = 0;
    unsigned m_nStateCount = 20;
    unsigned m_nTime = 1;
    int m_nPlayMode = 0; // "无限循环", "有限循环"
    unsigned m_nPlayCount = 1;
    bool m_bControl = false;
    int m_nCtrlRegType = SwitchBit;
    unsigned m_nCtrlAddress = 0;
    int32_t m_nStartValue = 1;
    int32_t m_nStopValue = 0;
    bool m_bFixedStates = false;
    unsigned m_nStartState = 0;
    unsigned m_nStopState = 0;
};

// Pointer general page "一般".
struct ZhizhenYibanWaixingValues {
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    unsigned m_nCentreX = 0;
    unsigned m_nCentreY = 0;
    int32_t m_nStartValue = 0;
    unsigned m_nAngleStep = 10;
    int32_t m_nEndValue = 127;
    int32_t m_nStartAngle = 0;
    int32_t m_nEndAngle = 90;
    bool m_bSameSize = true;
    unsigned m_nHeight = 50;
    unsigned m_nWidth = 100;
};

// Pointer register page "寄存器": "字节寄存器(S8)", "字寄存器(S16)".
struct ZhizhenJicunqiValues {
    int m_nRegType = 0;
    unsigned m_nAddress = 0;
};

// Progress bar function sub-page "功能".
struct ZhuzhuangTuYibanGongnengValues {
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    unsigned m_nHeight = 100;
    unsigned m_nWidth = 50;
    bool m_bDrag = true;
    int m_nRegType = 1; // "字节寄存器(S8)", "字寄存器(S16)"
    int32_t m_nUpper = 127;
    int32_t m_nLower = 0;
    unsigned m_nAddress = 0;
    bool m_bReturnPort = true;
};

// Progress bar styles: "图片", "前景色", "不可见".
enum BarStyle { BarPicture = 0, BarColour, BarInvisible };

// Progress bar appearance sub-page "外形".
struct ZhuzhuangtuYibanWaixingValues {
    int m_nStyle = BarPicture;
    unsigned m_nOffset = 10;
    int m_nDirection = 0; // left to right, right to left, bottom up, top down
    COLORREF m_crBackground = kBlack;
    COLORREF m_crBar = kRed;
    bool m_bSemiTransparent = false;
    bool m_bSameSize = false;
};

// Waveform general page "一般".
struct WaveYibanValues {
    unsigned m_nHeight = 100;
    unsigned m_nXSpacing = 20;
    unsigned m_nYSpacing = 20;
    unsigned m_nWidth = 100;
    unsigned m_nX = 0;
    unsigned m_nY = 0;
    bool m_bBorder = true;
    bool m_bGrid = true;
};

// Waveform colour page "颜色".
struct WaveYanseValues {
    bool m_bBorderCopy = true;
    bool m_bGridCopy = true;
    COLORREF m_crBorder = kBlack;
    COLORREF m_crBackground = kWhite;
    COLORREF m_crFourth = kBlack; // no control; passes through
    COLORREF m_crGrid = kBlack;
};

// `WaveSampleBits`: index of "6bit" ... "16bit".
constexpr int kWaveSampleBits[8] = {6, 7, 8, 9, 10, 12, 14, 16};

// `WaveChannelSettings`: one waveform channel.
struct WaveChannelSettings {
    bool m_bOpen = false;
    unsigned m_nInterval = 1;
    int m_nSampleBits = 2;
    COLORREF m_crWave = kRed;
    bool operator==(const WaveChannelSettings &) const = default;
};
constexpr int kWaveChannels = 8;

// Waveform channel page (one for all channel tabs).
struct WaveTongdaoValues {
    COLORREF m_crWave = kRed;
    int m_nSampleBits = 2;
    unsigned m_nInterval = 1;
    bool m_bOpen = false;
};

// QR code appearance page "外形".
struct QRCodeWaixingValues {
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nSide = 63;
};

// QR code register page "寄存器".
struct QRCodeJicunqiValues {
    int32_t m_nAddress = 0;
    int32_t m_nCount = 1;
};

// QR code colour page "颜色".
struct QRCodeYanseValues {
    COLORREF m_crFore = kBlack;
    COLORREF m_crBack = kWhite;
    bool m_bFloat = false;
    bool m_bSemiTransparent = false;
};

} // namespace props::buttons
